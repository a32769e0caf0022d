#pragma once

#include <string>
#include <vector>

namespace inspect {

// `events --log FILE`: the events a run reported, one line each, from the request log of the
// reference service (its --log file). Returns the exit status.
int RunEventsCommand(const std::vector<std::string>& words);

}  // namespace inspect
