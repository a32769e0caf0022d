#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/Sha256Checksum.h"
#include "download/DownloadProgress.h"
#include "ui/MessageTarget.h"

// The outcome of a file download: whether it worked, and the failure texts gathered on the way.
using DownloadResult = std::pair<bool, std::wstring>;

// The bytes of an in-memory download; null when the wizard was closed meanwhile.
using DownloadBuffer = std::unique_ptr<std::vector<std::uint8_t>>;
using MemoryDownloadCallback = std::function<void(DownloadBuffer)>;

class DownloadManager;

// What an in-memory download thread works on; the thread owns it.
struct MemoryDownloadJob {
    DownloadManager* manager = nullptr;
    std::wstring url;
    MemoryDownloadCallback callback;
};

// The largest body an in-memory download takes. They fetch the wizard's pictures, which are far
// smaller; a server that sends more gets no picture shown, not the wizard's memory.
inline constexpr std::size_t kMaxMemoryDownloadBytes = 16u << 20;

// Fetches files and in-memory buffers for the wizard. One process-wide instance.
class DownloadManager {
public:
    static std::shared_ptr<DownloadManager> Instance();

    DownloadManager() = default;
    // Waits for the in-memory downloads still running: they use the manager to the end.
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // Blocks until the file at `url` is in the chosen folder, under `fileName` or, when that is
    // empty, the URL's last segment; posts progress to `progressWindow` (may be null). Tries
    // the first transfer, then after a pause the fallback. With a `checksum` the file takes its
    // name only when its bytes match it; an unusable checksum fails at once, before anything
    // is fetched. Never throws for network, file or server failures: they come back as
    // (false, message).
    DownloadResult DownloadFile(const std::wstring& url,
                                const std::shared_ptr<ui::MessageTarget>& progressWindow,
                                const std::wstring& fileName, bool useTemporaryFolder,
                                const Sha256Checksum& checksum = {});
    // The two transfers DownloadFile tries, each on its own.
    DownloadResult DownloadFileWinHttp(const std::wstring& url,
                                       const std::shared_ptr<ui::MessageTarget>& progressWindow,
                                       const std::wstring& fileName, bool useTemporaryFolder,
                                       const Sha256Checksum& checksum = {});
    DownloadResult DownloadFileWinInet(const std::wstring& url,
                                       const std::shared_ptr<ui::MessageTarget>& progressWindow,
                                       const std::wstring& fileName, bool useTemporaryFolder,
                                       const Sha256Checksum& checksum = {});

    // The body at `url`; never null, empty when it could not be had or is larger than
    // kMaxMemoryDownloadBytes. Never throws.
    DownloadBuffer DownloadToMemory(const std::wstring& url);
    // Runs DownloadToMemory on a thread of its own and hands the bytes to `callback` there.
    // Throws std::system_error when no thread can be started.
    void DownloadToMemoryAsync(const std::wstring& url, MemoryDownloadCallback callback);
    // Blocks until every in-memory download started so far has handed over its bytes and its
    // thread has ended.
    void WaitForMemoryDownloads();

    // The full path for `fileName` in the chosen folder, or for the last segment of `url`
    // (query and fragment included, nothing decoded). Empty when the folder is missing (after
    // telling the user), when the path would be too long, or when the name would lead out of
    // the folder.
    std::wstring ResolveTargetPath(const std::wstring& fileName, bool useTemporaryFolder);
    std::wstring ResolveTargetPathFromUrl(const std::wstring& url, bool useTemporaryFolder);

    // Set when the user closes the wizard; transfers stop at their next chunk.
    std::atomic<bool> cancelRequested{false};
    // The file the last successful download wrote.
    std::wstring lastDownloadedPath;

private:
    // The threads of the in-memory downloads not yet waited for. A handful per run: the
    // product's icon and one picture per offer.
    std::mutex memoryThreadsLock_;
    std::vector<std::thread> memoryThreads_;
};
