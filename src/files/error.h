#pragma once

#include <QString>
#include <exception>

namespace tv {

// The one error type of store and file operations. The message is German and is
// shown to the user by the guard of the action that failed.
class StoreError : public std::exception {
public:
    explicit StoreError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tv
