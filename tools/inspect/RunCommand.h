#pragma once

#include <string>
#include <vector>

namespace inspect {

// `run`: the whole wizard against the operator's service, driven by a scenario or by the
// operator; prints every page shown, every message box and shell request, and the end.
int RunRunCommand(const std::vector<std::string>& words);

}  // namespace inspect
