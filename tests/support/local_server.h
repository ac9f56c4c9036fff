// A loopback HTTP server for download tests: cpp-httplib on 127.0.0.1 at a free port.
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// An httplib::Server on 127.0.0.1 at a free port, listening in its own thread from start()
// until stop(). Handlers that wait use pause(), which stop() cuts short.
class LocalServer {
  public:
    LocalServer() {
        // Room for every request a test keeps in flight at once (the default pool is smaller).
        http.new_task_queue = [] { return new httplib::ThreadPool(48); };
        // One request per connection, so stop() never waits for an idle keep-alive connection.
        http.set_keep_alive_max_count(1);
        http.set_socket_options([this](int sock) {
            int one = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            socket_ = sock;
        });
    }
    ~LocalServer() { stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool start() {
        port_ = http.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        // The library listens with a backlog of 5; a burst of connects beyond that waits a
        // second for the SYN to be resent. Listening again only makes the queue longer.
        ::listen(socket_, 64);
        thread_ = std::thread([this] { http.listen_after_bind(); });
        for (int i = 0; i < 5000 && !http.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return http.is_running();
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }
    void pause(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, time, [this] { return stopping_; });
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server http;

  private:
    int port_ = -1;
    int socket_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};
