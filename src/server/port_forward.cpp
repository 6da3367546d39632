/*
 * Builds the agent's register and unregister messages and sends one as a plain HTTP POST over a
 * new socket. The socket starts non-blocking so that poll can bound the connect, then turns
 * blocking for a write bounded by a send time-out. The calling thread waits throughout, name
 * lookup included.
 */
#include "server/port_forward.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace lumo {
namespace {

constexpr int kTimeoutMs = 800;

// A TCP connection to `port` on the first address of `host`, or -1.
int connect_with_timeout(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) return -1;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    const int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
    if (fd < 0) return -1;
    if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // EINPROGRESS means the connect is still under way. The socket turns writable on failure
        // as well as success, so SO_ERROR has to tell which it was.
        if (errno != EINPROGRESS || poll(&wait, 1, kTimeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    // SO_SNDTIMEO matters only to a blocking socket; a non-blocking send would fail at once when
    // the buffer is full.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string register_body(std::uint16_t port) {
    return "{\"port\":" + std::to_string(port) +
           ",\"action\":\"register\",\"name\":\"lumo-layout-viewer\",\"reason\":\"Interactive PCB layout view "
           "(AI-drivable)\",\"expose\":\"internal\"}";
}

std::string unregister_body(std::uint16_t port) {
    return "{\"port\":" + std::to_string(port) + ",\"action\":\"unregister\"}";
}

std::string port_forward_request(const std::string& host, const std::string& body) {
    return "POST /port-forward HTTP/1.1\r\nHost: " + host +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void send_port_forward(const std::string& host, std::uint16_t port, const std::string& body) {
    const int fd = connect_with_timeout(host, port);
    if (fd < 0) return;
    // 800 ms is 800,000 microseconds; this field must stay below 1,000,000, so a time-out of a
    // second or more needs the seconds field.
    const timeval timeout{0, kTimeoutMs * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const std::string request = port_forward_request(host, body);
    std::size_t sent = 0;
    while (sent < request.size()) {
        // A send may take only part of the request, so the loop continues from sent. MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE, which by default ends the
        // process.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

}  // namespace lumo
