#pragma once

#include <string>

// Deletes the run's temporary folder with everything in it, an empty one too. A folder that
// does not exist is left as it is. What cannot go now because access is denied or it is in
// use is left to the next restart; so is the folder itself when it cannot be removed. Links
// inside are removed as links: nothing they point to is touched.
void DeleteTemporaryFolder(const std::wstring& folder);
