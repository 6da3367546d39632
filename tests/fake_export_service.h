#pragma once
// A stand-in for the KiCad export service on loopback: it records every
// request and answers each layer as told: with KiCad's own SVG for that layer
// (from ../shared/kicad-export-samples), an error status, an oversized body
// (with a length or chunked), a drawing without paths or circles, or nothing
// at all (the connection is held open until the service stops).
#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kicad/drawing_source.h"
#include "kicad/export_layers.h"

namespace lumo::testing {

// The service at `base` with the standard time-outs.
inline ServiceSettings service_at(const std::string& base) { return ServiceSettings{base, HttpSettings{}}; }

// The service at `base` as the drawing source of in-process renders.
inline DrawingSource drawing_from(const std::string& base) {
    return DrawingSource{DrawingBackend::service, service_at(base), {}};
}

// Points KICAD_SERVICE_API at `base` for as long as it lives (for the program
// started as a process).
struct ServiceAt {
    explicit ServiceAt(const std::string& base) { setenv("KICAD_SERVICE_API", base.c_str(), 1); }
    ~ServiceAt() { unsetenv("KICAD_SERVICE_API"); }
};

// A closed loopback port: every request fails at once, drawings are self-rendered.
inline const char* kNoService = "http://127.0.0.1:1";

enum class Answer { canned, status_500, oversize, oversize_chunked, no_drawing, silent };

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
};

inline std::string read_sample(const std::string& layer) {
    const auto path = std::filesystem::path(LUMO_SOURCE_DIR) / ".." / "shared" / "kicad-export-samples" /
                      "flat_hierarchy" / (layer + ".svg");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FakeExportService {
public:
    explicit FakeExportService(std::map<std::string, Answer> answers = {}, Answer fallback = Answer::canned)
        : answers_(std::move(answers)), fallback_(fallback) {
        namespace asio = boost::asio;
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }

    ~FakeExportService() {
        stopping_ = true;
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket wake(context_);
        wake.connect({boost::asio::ip::make_address("127.0.0.1"), port_}, ec);
        thread_.join();
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    using tcp = boost::asio::ip::tcp;

    void serve() {
        namespace http = boost::beast::http;
        std::vector<tcp::socket> held;  // connections left unanswered on purpose
        while (true) {
            tcp::socket socket(context_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (stopping_) break;
            if (ec) continue;
            boost::beast::flat_buffer buffer;
            http::request_parser<http::string_body> parser;
            parser.body_limit(256 * 1024 * 1024);
            http::read(socket, buffer, parser, ec);
            if (ec) continue;
            const auto& request = parser.get();
            const std::string target(request.target());
            {
                std::lock_guard lock(mutex_);
                requests_.push_back({std::string(request.method_string()), target,
                                     std::string(request[http::field::content_type]), request.body()});
            }
            const std::size_t at = target.find("layers=");
            const std::string layer = at == std::string::npos ? "" : target.substr(at + 7);
            const auto found = answers_.find(layer);
            const Answer answer = found == answers_.end() ? fallback_ : found->second;
            if (answer == Answer::silent) {
                held.push_back(std::move(socket));
                continue;
            }
            http::response<http::string_body> response{http::status::ok, 11};
            response.set(http::field::content_type, "image/svg+xml");
            switch (answer) {
                case Answer::canned: response.body() = read_sample(layer); break;
                case Answer::status_500:
                    response.result(http::status::internal_server_error);
                    response.body() = "export failed";
                    break;
                case Answer::oversize:
                case Answer::oversize_chunked:
                    response.body() = "<svg><path/>" + std::string(10 * 1024 * 1024 + 1 - 18, ' ') + "</svg>";
                    break;
                case Answer::no_drawing: response.body() = "<svg><rect/></svg>"; break;
                case Answer::silent: break;
            }
            if (answer == Answer::oversize_chunked)
                response.chunked(true);  // no length: the client only finds out while reading
            else
                response.prepare_payload();
            http::write(socket, response, ec);
            socket.shutdown(tcp::socket::shutdown_both, ec);
        }
    }

    std::map<std::string, Answer> answers_;
    Answer fallback_;
    boost::asio::io_context context_;
    tcp::acceptor acceptor_{context_};
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}  // namespace lumo::testing
