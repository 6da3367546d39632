#pragma once
// Test helpers for the live server: the real program started on a free
// loopback port, an HTTP client for any method, and a stand-in for the host's
// port-forwarding agent that records what it is sent.
#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <boost/asio.hpp>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/child_process.h"

extern char** environ;

namespace lumo::testing {

struct HttpAnswer {
    long status = 0;
    std::string content_type;
    std::string body;
    std::string headers;  // the answer's head, as sent
};

inline std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// `headers`: more request headers ("Name: value").
inline HttpAnswer http(const std::string& method, const std::string& url, const std::string& body = {},
                       const std::vector<std::string>& more_headers = {}) {
    HttpAnswer answer;
    CURL* c = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    for (const std::string& header : more_headers) headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collect_body);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.headers);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!body.empty() || method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    if (curl_easy_perform(c) == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
        const char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        if (type) answer.content_type = type;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return answer;
}

// The program running `serve`, with its standard error collected. It points
// the export service and the forwarding agent at closed loopback ports, so it
// reaches no real host; a test with a FakeAgent passes the agent's env().
class ServerProcess {
public:
    // `extra_env` ("NAME=value") comes before the inherited environment, so it wins.
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> extra_env = {}) {
        std::vector<std::string> env_text = std::move(extra_env);
        env_text.insert(env_text.end(), {"KICAD_SERVICE_API=http://127.0.0.1:1", "LUMO_PORT_FORWARD_HOST=127.0.0.1",
                                         "LUMO_PORT_FORWARD_PORT=1"});
        for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
        args.insert(args.begin(), LUMO_BINARY);
        child_ = start_child({.arguments = std::move(args), .environment = std::move(env_text), .keep_out = false});
        read_until_serving();
    }

    ~ServerProcess() {
        if (child_.pid > 0) finish_child(child_, std::chrono::steady_clock::now());  // kills it
    }

    int port() const { return port_; }
    pid_t pid() const { return child_.pid; }
    void signal(int number) const { ::kill(child_.pid, number); }
    // Its resident memory in bytes (0 once it has ended).
    std::size_t resident_bytes() const {
        std::ifstream status("/proc/" + std::to_string(child_.pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
        return 0;
    }
    std::string url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }

    // Waits (bounded) for the process to end; its exit status (128 when
    // killed by a signal), or -1 when it did not end in time and was killed.
    int wait(int seconds = 20) {
        if (child_.pid < 0) return exit_code_;
        const ChildResult run = finish_child(child_, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
        err_ += run.err;
        if (run.end == ChildEnd::exited) exit_code_ = run.code;
        if (run.end == ChildEnd::signalled) exit_code_ = 128;
        return exit_code_;
    }

    const std::string& err() const { return err_; }

private:
    Child child_;
    int port_ = 0;
    int exit_code_ = -1;
    std::string err_;

    // Appends what standard error has ready; false once it has closed.
    bool read_available(int timeout_ms) {
        pollfd fd{child_.err_fd, POLLIN, 0};
        while (poll(&fd, 1, timeout_ms) > 0) {
            char buffer[4096];
            const ssize_t n = read(child_.err_fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            err_.append(buffer, static_cast<std::size_t>(n));
            timeout_ms = 0;
        }
        return true;
    }

    void read_until_serving() {
        const std::string marker = "serving on http://127.0.0.1:";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (child_.pid > 0 && std::chrono::steady_clock::now() < deadline) {
            const bool open = read_available(100);
            const std::size_t at = err_.find(marker);
            if (at != std::string::npos && err_.find('\n', at) != std::string::npos) {
                port_ = std::stoi(err_.substr(at + marker.size()));
                return;
            }
            if (!open) {  // it ended before serving
                wait();
                return;
            }
        }
    }
};

// Listens on a free loopback port and keeps the bytes of every connection.
class FakeAgent {
public:
    FakeAgent() {
        namespace asio = boost::asio;
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeAgent() {
        stopping_ = true;
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket wake(context_);
        wake.connect({boost::asio::ip::make_address("127.0.0.1"), port_}, ec);
        wake.close(ec);
        thread_.join();
    }
    std::uint16_t port() const { return port_; }
    // The variables that point a started server at this agent.
    std::vector<std::string> env() const {
        return {"LUMO_PORT_FORWARD_HOST=127.0.0.1", "LUMO_PORT_FORWARD_PORT=" + std::to_string(port_)};
    }
    // Waits (bounded) until `count` messages have arrived; returns them all.
    std::vector<std::string> messages(std::size_t count, int seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (messages_.size() >= count) return messages_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_{context_};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::thread thread_;

    void serve() {
        while (true) {
            boost::asio::ip::tcp::socket socket(context_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (stopping_) return;
            if (ec) continue;
            std::string bytes;
            char buffer[4096];
            for (;;) {
                const std::size_t n = socket.read_some(boost::asio::buffer(buffer), ec);
                if (ec) break;
                bytes.append(buffer, n);
            }
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(bytes));
        }
    }
};

}  // namespace lumo::testing
