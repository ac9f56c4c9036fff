// The loopback server of the cross-promotion tests: it serves a list and its pictures, counts
// the requests for every path and can be told to answer a path differently (an error, bad
// bytes, a delay).
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "support/local_server.h"

struct PromoAnswer {
    int status = 200;
    std::string body;
    std::string type = "image/png";
    int delayMs = 0;
};

class PromoServer {
  public:
    PromoServer() {
        // Room for the held-back answers of transfers a test leaves behind on purpose.
        local_.http.new_task_queue = [] { return new httplib::ThreadPool(256); };
        local_.http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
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
            if (a.delayMs > 0) {
                {
                    std::lock_guard lock(mutex_);
                    maxWaiting_ = std::max(maxWaiting_, ++waiting_);
                }
                local_.pause(std::chrono::milliseconds(a.delayMs));
                std::lock_guard lock(mutex_);
                --waiting_;
            }
            res.status = a.status;
            res.set_content(a.body, a.type);
        });
    }

    bool start() { return local_.start(); }
    void stop() { local_.stop(); }
    std::string url(const std::string& path) const { return local_.url(path); }

    void answer(const std::string& path, PromoAnswer a) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(a);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

    // The most requests held at once by a delayed answer.
    int maxWaiting() {
        std::lock_guard lock(mutex_);
        return maxWaiting_;
    }

  private:
    LocalServer local_;
    int waiting_ = 0;
    int maxWaiting_ = 0;
    std::mutex mutex_;
    std::map<std::string, PromoAnswer> answers_;
    std::map<std::string, int> hits_;
};
