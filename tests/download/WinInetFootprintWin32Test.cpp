#ifdef _WIN32
// winsock2.h before windows.h, which would bring in the older socket header.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DownloadTest.h"
#include "app/ConfigurationManager.h"
#include "platform/TextCodec.h"
#include "platform/win32/WinInetHandle.h"
#include "support/TempFolder.h"

namespace download_test {
namespace {

// A plain HTTP server on loopback that answers every request with the same small file, a cookie
// and leave to cache it for an hour, and keeps each request's head.
class CookieServer {
public:
    explicit CookieServer(std::string cookie) : cookie_(std::move(cookie)) {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (listener_ == INVALID_SOCKET ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~CookieServer() {
        stopping_ = true;
        if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
        if (thread_.joinable()) thread_.join();
        if (started_) ::WSACleanup();
    }

    int Port() const { return port_; }

    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stopping_) {
            const SOCKET client = ::accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            std::string head;
            char buffer[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const int read = ::recv(client, buffer, sizeof(buffer), 0);
                if (read <= 0) break;
                head.append(buffer, static_cast<std::size_t>(read));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(head);
            }
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                "Content-Length: 5\r\nCache-Control: public, max-age=3600\r\n"
                "Set-Cookie: " +
                cookie_ + "=1; Path=/\r\nConnection: close\r\n\r\nhello";
            ::send(client, answer.data(), static_cast<int>(answer.size()), 0);
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
    }

    std::string cookie_;
    bool started_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// The fallback transfer leaves nothing of a download behind in the system's internet client:
// the server's cookie is neither kept nor sent back, and the file is not kept in the cache,
// where other programs of the user could read what was downloaded and from where.
TEST(WinInetFootprintWin32Test, NoCookieIsKeptAndNothingIsCached) {
    // Names of this run's own: the client's cookies and cache outlive the process.
    const std::string nonce = std::to_string(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::GetCurrentProcessId());
    const std::string cookie = "visit" + nonce;
    CookieServer server(cookie);
    ASSERT_NE(server.Port(), 0);
    const std::wstring url =
        platform::DecodeUtf8("http://127.0.0.1:" + std::to_string(server.Port()) + "/f/" + nonce +
                             "/setup.exe")
            .value();

    const testing_support::TempFolder folder;
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    settings->tempFolder = folder.Path();
    DownloadManager manager;
    const auto window = std::make_shared<PostRecorder>();
    for (const wchar_t* name : {L"first.exe", L"second.exe"}) {
        EXPECT_EQ(manager.DownloadFileWinInet(url, window, name, true),
                  (DownloadResult{true, L""}));
    }

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "the second download came from the cache";
    for (const std::string& request : requests) {
        EXPECT_EQ(request.find(cookie), std::string::npos) << request;
    }
    // What the client keeps for the server, if anything, holds no cookie of this run.
    DWORD size = 0;
    if (::InternetGetCookieW(url.c_str(), nullptr, nullptr, &size) && size > 0) {
        std::vector<wchar_t> kept(size + 1, L'\0');
        ASSERT_TRUE(::InternetGetCookieW(url.c_str(), nullptr, kept.data(), &size));
        EXPECT_EQ(std::wstring(kept.data()).find(platform::DecodeUtf8(cookie).value()),
                  std::wstring::npos);
    }
    size = 0;
    EXPECT_FALSE(::GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace download_test
#endif
