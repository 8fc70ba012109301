// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

// Every failure of the program and its layers is an Exception carrying the text the user
// will read. A layer may wrap a lower failure; the application shows the innermost message
// of such a chain (see Application), so an outer exception keeps its cause.
class Exception : public std::exception {
public:
    explicit Exception(QString message, std::exception_ptr inner = nullptr);

    const QString& Message() const { return FMessage; }
    std::exception_ptr InnerException() const { return FInner; }
    const char* what() const noexcept override { return FWhat.c_str(); }

private:
    QString FMessage;
    std::string FWhat;
    std::exception_ptr FInner;
};

// The silent exception: it unwinds like any other but the application drops it unseen.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// A text that does not convert to the type asked for (a number, a date).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Misuse of the component model: a bad or duplicate name, a class that cannot be created.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// A class name the class registry does not know.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// A stored design or chart file that cannot be read: damaged text, an unknown property, a
// bad value, a reference to no component. The message names the line.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Throws the silent exception.
[[noreturn]] void Abort();
