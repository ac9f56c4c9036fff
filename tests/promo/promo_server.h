// A loopback web server for the cross-promotion tests: it serves a list and its 31 pictures,
// counts the requests for every path and can be told to answer a path differently (an error,
// bad bytes, a delay). Listens on 127.0.0.1 at a free port from start() until stop().
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct PromoAnswer {
    int status = 200;
    std::string body;
    std::string type = "image/png";
    int delayMs = 0;
};

class PromoServer {
  public:
    PromoServer() {
        http.new_task_queue = [] { return new httplib::ThreadPool(40); };
        http.set_keep_alive_max_count(1);
        http.set_socket_options([this](int sock) {
            int one = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            socket_ = sock;
        });
        http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            PromoAnswer a;
            {
                std::lock_guard lock(mutex_);
                ++hits_[req.path];
                auto it = answers_.find(req.path);
                if (it == answers_.end()) {
                    res.status = 404;
                    return;
                }
                a = it->second;
            }
            if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
            res.status = a.status;
            res.set_content(a.body, a.type);
        });
    }
    ~PromoServer() { stop(); }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    bool start() {
        port_ = http.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        // 31 pictures connect at once: a longer queue than the library's default of 5.
        ::listen(socket_, 64);
        thread_ = std::thread([this] { http.listen_after_bind(); });
        for (int i = 0; i < 5000 && !http.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return http.is_running();
    }
    void stop() {
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }

    void answer(const std::string& path, PromoAnswer a) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(a);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server http;

  private:
    int port_ = -1;
    int socket_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, PromoAnswer> answers_;
    std::map<std::string, int> hits_;
};
