/*
 * Shows the program's messages and questions as modal QMessageBox or QInputDialog windows over the
 * active window. ask and tell build every box: the yes/no and yes/cancel questions differ only in
 * icon, second button and which button Enter presses. fileWritten adds a button that opens the
 * written file's folder, and password returns the typed password or an empty string.
 */
#include "ui/message_prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace tv {

namespace {

// Both "\r\n" and a lone "\r" become "\n", so "A\rB" shows as two lines.
QString lines(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

enum class Default { Yes, Other };

bool ask(QMessageBox::Icon icon, const QString& text, const QString& second, Default byDefault) {
    QMessageBox box(icon, QStringLiteral("Tessavon-P"), lines(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    // A "Nein" button gets NoRole, and any other caption gets RejectRole so it acts as a cancel.
    QPushButton* other = box.addButton(second, second == QLatin1String("Nein") ? QMessageBox::NoRole
                                                                               : QMessageBox::RejectRole);
    // The deletion questions pass Default::Other, so Enter answers no or cancel and only a click
    // on "Ja" deletes.
    box.setDefaultButton(byDefault == Default::Yes ? yes : other);
    // Escape and the window's close button count as the second button, so they never answer yes.
    box.setEscapeButton(other);
    box.exec();
    // Any way of leaving the box other than "Ja" returns false.
    return box.clickedButton() == yes;
}

void tell(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QStringLiteral("Tessavon-P"), lines(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

void MessagePrompter::information(const QString& text) { tell(QMessageBox::Information, text); }
bool MessagePrompter::warningYesNo(const QString& text) {
    return ask(QMessageBox::Warning, text, QStringLiteral("Nein"), Default::Yes);
}
bool MessagePrompter::confirmYesCancel(const QString& text) {
    return ask(QMessageBox::Question, text, QStringLiteral("Abbrechen"), Default::Yes);
}
bool MessagePrompter::deletionYesNo(const QString& text) {
    return ask(QMessageBox::Warning, text, QStringLiteral("Nein"), Default::Other);
}
bool MessagePrompter::deletionYesCancel(const QString& text) {
    return ask(QMessageBox::Question, text, QStringLiteral("Abbrechen"), Default::Other);
}
void MessagePrompter::error(const QString& text) { tell(QMessageBox::Critical, text); }

void MessagePrompter::fileWritten(const QString& text, const QString& path) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tessavon-P"),
                    lines(fileWrittenText(text, path)), QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* folder = box.addButton(QStringLiteral("Ordner öffnen"), QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    // Escape just confirms, because there is nothing to cancel.
    box.setEscapeButton(ok);
    box.exec();
    // The folder opens in the desktop's file manager after the box has closed.
    if (box.clickedButton() == folder)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QString MessagePrompter::password(const QString& text) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Tessavon-P"));
    dialog.setLabelText(lines(text));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("Anmelden"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // The dialog's own entry field gets a name for screen readers.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setAccessibleName(QStringLiteral("Kennwort"));
    // Cancelling returns a null string, and an accepted empty entry returns an empty one.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

} // namespace tv
