#pragma once

#include "core/interaction.h"

class QWidget;

namespace tv {

// The program's message boxes: QMessageBox with German buttons, "\r" as a line break.
class MessagePrompter : public Prompter {
public:
    void information(const QString& text) override;
    bool warningYesNo(const QString& text) override;
    bool confirmYesCancel(const QString& text) override;
    void error(const QString& text) override;
    bool deletionYesNo(const QString& text) override;
    bool deletionYesCancel(const QString& text) override;
    void fileWritten(const QString& text, const QString& path) override;
    QString password(const QString& text) override;
};

} // namespace tv
