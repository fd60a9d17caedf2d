#pragma once

#include "app/ui/components/ThemedLabel.h"

#include <QPointer>

class QVariantAnimation;

namespace lumo {

// A number that rolls when it changes: each character that differs slides out upwards while the
// new one comes up from below (downwards when the number falls), with the smooth spring; the
// characters that stay put stand still. Screen readers and layouts see the new text at once; with
// motion reduced it simply changes.
class RollingNumber : public ThemedLabel {
    Q_OBJECT
public:
    RollingNumber(const QString& text, ColorToken color, const QFont& font, QWidget* parent = nullptr);
    // Shows `text`, rolling to it from what is shown while the number is on screen.
    void roll(const QString& text);
    // Rolls to what it shows from `from`, the number a widget it replaces showed: at once when on
    // screen, else when it comes on screen.
    void rollFrom(const QString& from);
    bool rolling() const;
    // Where a roll under way or still to come starts; the text when there is none. A number that
    // replaces this one before its roll ends carries the roll on from here.
    QString rollOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startRoll(const QString& from);

    QString pending_;
    QString from_;
    bool upwards_ = true;
    double progress_ = 1;
    QPointer<QVariantAnimation> animation_;
};

} // namespace lumo
