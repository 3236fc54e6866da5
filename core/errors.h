// SPDX-License-Identifier: MIT
// Error classes of the whole system. Every error is an exception carrying its
// message; only the application's event dispatch catches them.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace huevane {

// Base of every error object of the system.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept override { return m_message.c_str(); }
    const std::string &message() const noexcept { return m_message; }

private:
    std::string m_message;
};

// Raised when a text is not a valid integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace huevane
