#pragma once

#include "app/ui/components/Sheet.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"

#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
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
    // The editor of a field by its label ("Name", "Keywords", ...); null when not shown.
    QPlainTextEdit* editor(const QString& label) const;
    // The chip of a tracked term; null when the term has none.
    QPushButton* chip(const std::string& term) const;
    QStringList problems() const;

private:
    struct Field {
        QString label;
        std::optional<std::string> ListingText::*member;
        int64_t limit;
        QPlainTextEdit* editor = nullptr;
        ThemedLabel* meter = nullptr;
    };
    void addField(Field field, int maxLines);
    void addTrackedWords();
    void edited();
    void refresh();
    void approve();

    AppModel& model_;
    Proposal proposal_;
    std::string country_;
    ListingText text_;
    std::vector<Field> fields_;
    std::vector<std::pair<std::string, QPushButton*>> chips_;
    QVBoxLayout* messages_;
    ActionButton* approve_;
    std::vector<KeywordStatus> tracked_; // a copy: the model may reload while the sheet is open
};

} // namespace lumo
