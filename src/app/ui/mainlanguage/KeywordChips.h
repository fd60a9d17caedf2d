#pragma once

#include "store/ListingText.h"

#include <QWidget>
#include <optional>
#include <string>

namespace lumo {

class KeywordsModel;

// Every phrase of a listing's subtitle and keyword field with the app's rank for it in one country,
// the rank bands, and that country's keyword advice. Nothing at all for a listing without phrases.
class KeywordChips : public QWidget {
    Q_OBJECT
public:
    KeywordChips(const KeywordsModel& keywords, const std::string& country,
                 const std::optional<ListingText>& listing, QWidget* parent = nullptr);
    int chipCount() const { return chipCount_; }

private:
    int chipCount_ = 0;
};

} // namespace lumo
