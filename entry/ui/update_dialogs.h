#pragma once
// The two small dialogs of the updater: the proxy of this run (Tproxy) and
// the choice of the updated files (Tselcomp).

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace entry {

// "Proxy Properties": server ("host:port"), user and password (shown as
// "*"). Ok and Cancel (also Escape) close it.
class Tproxy : public QDialog {
public:
    explicit Tproxy(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button1;  // Ok
    QPushButton* Button2;  // Cancel

    void Button1Click() { accept(); }
    void Button2Click() { reject(); }
};

// "Selection": the updated files in a check list, all ticked at first.
class Tselcomp : public QDialog {
public:
    explicit Tselcomp(QWidget* parent = nullptr);

    QListWidget* checklist;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    void SetFiles(const std::vector<std::string>& files);
    // Whether entry i is ticked.
    bool Checked(int i) const;
};

}  // namespace entry
