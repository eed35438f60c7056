#pragma once
// The file dialogs of the main window's commands, as Qt file dialogs.

#include "entry/session/main_commands.h"

class QWidget;

namespace entry {

class QtCommandDialogs : public CommandDialogs {
public:
    explicit QtCommandDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<std::string> ChooseWorkbook(const std::string& initialFolder) override;
    std::optional<std::string> ChooseWorkbookToEdit(const std::string& initialFolder) override;
    std::optional<std::string> ChooseScanFile(const std::string& initialFolder) override;

private:
    QWidget* parent_;
};

}  // namespace entry
