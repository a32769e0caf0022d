#pragma once

#include <string>

// Deletes the run's temporary folder with everything in it, an empty one too. A folder that
// does not exist is left as it is. What cannot go now because access is denied or it is in
// use is left to the next restart; so is the folder itself when it cannot be removed. Links
// inside are removed as links, also one put in an item's place while the deletion runs:
// nothing they point to is touched. A link in the folder's own place is no folder and stays.
void DeleteTemporaryFolder(const std::wstring& folder);
