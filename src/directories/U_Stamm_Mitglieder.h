#pragma once

#include "core/services.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;

namespace tv {

class DbGrid;
class DbLookupCombo;
struct MemberLayoutDef;

// "Parteimitglieder (aus Mitgliederverwaltung)": the member file, imported from the member
// systems' spreadsheets, searched by name, and copied member by member into the candidates
// or the trusted persons of the active election type (and area).
class TF_Stamm_Mitglieder : public QDialog {
    Q_OBJECT
public:
    explicit TF_Stamm_Mitglieder(Services services, QWidget* owner = nullptr);

    void importClick(const MemberLayoutDef& layout); // the entries of the import drop-down
    void suchbegriffChange(const QString& text);
    void Button1Click(); // into the candidates
    void Button2Click(); // trusted person 1
    void Button3Click(); // trusted person 2
    void BeendenClick();

private:
    QLayout* buildToolbar();
    QLayout* buildMemberList();
    QLayout* buildTransferPanel();
    void FormCreate();
    void transfer(const QString& obstacle, const std::function<void()>& copy);

    Services m_s;
    QLabel* m_statusBar;
    QLineEdit* m_search;
    DbGrid* m_list;
    QLabel* m_areaCaption;
    DbLookupCombo* m_area;
    QList<QAbstractButton*> m_transferButtons;
};

} // namespace tv
