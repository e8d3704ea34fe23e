#pragma once
// The one error type of the report engine: a German message for the user.

#include "files/output_file.h"

#include <QString>

#include <stdexcept>

namespace tv::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

using tv::fileErrorText;

} // namespace tv::report
