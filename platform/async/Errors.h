#pragma once
// The two errors that cross awaits.

#include <QString>

#include <exception>
#include <string>

namespace vz {

// Thrown by an await of a task whose stop was requested.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// An area's failure: domain ("Vevozozu.TTSService"), code and the user-facing message.
class DomainError : public std::exception {
public:
    DomainError(QString domain, int code, QString message)
        : domain_(std::move(domain)), code_(code), message_(std::move(message)), what_(message_.toStdString())
    {
    }
    const QString& domain() const { return domain_; }
    int code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString domain_;
    int code_;
    QString message_;
    std::string what_;
};

// Whether a task ended because it was cancelled (an empty error is no cancellation).
inline bool isCancellation(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
    }
    return false;
}

// What a log line or a test says of a failure: a DomainError's message, another exception's what(),
// else `unknown`.
inline QString errorDescription(const std::exception_ptr& error,
                                const QString& unknown = QStringLiteral("unknown error"))
{
    try {
        std::rethrow_exception(error);
    } catch (const DomainError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return unknown;
}

} // namespace vz
