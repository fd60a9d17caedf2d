#pragma once

#include <QFileDialog>
#include <optional>

namespace lumo {

// Chooses what holds an app's text: an Xcode project or workspace (folders that read as one
// document) or a String Catalog file. Entering a project folder chooses it instead of opening it.
class ProjectChooser : public QFileDialog {
    Q_OBJECT
public:
    explicit ProjectChooser(QWidget* parent = nullptr);

    // The chosen path, or none when the person cancels.
    static std::optional<QString> choose(QWidget* parent);
    // A .xcodeproj or .xcworkspace folder, or a .xcstrings file.
    static bool isChoosable(const QString& path);

    QString chosen() const { return chosen_; }

public Q_SLOTS:
    void accept() override;

private:
    void choosePackage(const QString& folder);

    QString chosen_;
};

} // namespace lumo
