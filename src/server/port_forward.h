#pragma once
// Tells the container host's port-forwarding agent about the server's port
// (and withdraws it): fire and forget, nothing read back, nothing logged.
#include <cstdint>
#include <string>

namespace lumo {

std::string register_body(std::uint16_t port);
std::string unregister_body(std::uint16_t port);

// The whole HTTP request sent to the agent for `body`.
std::string port_forward_request(const std::string& host, const std::string& body);

// POSTs `body` to the agent at `host` and `port` with 800 ms connect and
// write time-outs. Every failure ends the attempt silently.
void send_port_forward(const std::string& host, std::uint16_t port, const std::string& body);

}  // namespace lumo
