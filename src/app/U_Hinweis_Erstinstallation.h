#pragma once

#include "core/services.h"

#include <QDialog>

class QLabel;

namespace tv {

// "Hinweise zur Erstinstallation": leads through the basic master data (party,
// organisation, user, election types) with a status mark for each, and on closing makes
// the current organisation and election type the active, marked context.
class TF_Hinweis_Erstinstallation : public QDialog {
    Q_OBJECT
public:
    explicit TF_Hinweis_Erstinstallation(Services services, QWidget* owner = nullptr);

    void ParteiClick();
    void OrganisationClick();
    void BenutzerClick();
    void WahlartenClick();
    void ImportClick();
    void done(int result) override; // the closing steps, by the button or the close box

    void updateMarks();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openWindow(const QString& id);
    void closingSteps();

    Services m_s;
    QLabel* m_marks[4]; // p_1 party, p_2 organisation, p_3 election types, p_4 users
    bool m_closed = false;
};

} // namespace tv
