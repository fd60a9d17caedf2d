#pragma once

#include "app/model/mainlanguage/EditDraftRules.h"
#include "app/ui/components/Sheet.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace lumo {

class ActionButton;
class AppModel;
class ThemedLabel;

// The owner's edit of the main-language draft before approving it: every field with its meter,
// the home country's tracked words as chips that add or take out a keyword, the limits it breaks
// and advice on the keyword field. "Approve with changes" stores the edit and approves in one step.
class EditDraftSheet : public Sheet {
    Q_OBJECT
public:
    EditDraftSheet(AppModel& model, Proposal proposal, std::string country, QWidget& window);

    const ListingText& text() const { return text_; }
    ActionButton& approveButton() { return *approve_; }
    // The editor of a field by its label: one-line fields ("Name", "Subtitle") have a line editor,
    // the others a box; null when the field is not shown or edited the other way.
    QLineEdit* lineEditor(const QString& label) const;
    QPlainTextEdit* boxEditor(const QString& label) const;
    // The chip of a tracked term; null when the term has none.
    QPushButton* chip(const std::string& term) const;
    QStringList problems() const;
    // Why the last approval was refused or not stored; hidden until one was.
    const ThemedLabel& notStored() const { return *notStored_; }

private:
    struct Field {
        EditDraftRules::Field rule;
        QLineEdit* line = nullptr;
        QPlainTextEdit* box = nullptr;
        ThemedLabel* meter = nullptr;
    };
    void addField(const EditDraftRules::Field& rule);
    QWidget* makeEditor(Field& field);
    // The editor's text, with line breaks folded out (and out of the editor) where the field
    // cannot hold them.
    std::string typedText(const Field& field) const;
    const Field* field(const QString& label) const;
    // Found by the field it edits, whatever its label reads in the owner's language.
    QPlainTextEdit* keywordEditor() const;
    void addTrackedWords();
    void edited();
    void refresh();
    void approve();
    void decided(const std::optional<std::string>& notStored);

    AppModel& model_;
    Proposal proposal_;
    std::string country_;
    ListingText text_;
    std::vector<Field> fields_;
    std::vector<std::pair<std::string, QPushButton*>> chips_;
    QVBoxLayout* messages_;
    ActionButton* approve_;
    ThemedLabel* notStored_;
    bool deciding_ = false;
    std::vector<KeywordStatus> tracked_; // a copy: the model may reload while the sheet is open
};

} // namespace lumo
