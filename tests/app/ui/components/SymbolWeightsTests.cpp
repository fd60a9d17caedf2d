// A symbol beside a semibold or bold label takes the label's weight, as the label's own glyphs
// would: the heading rows of cards, sections and panels across the screens.
#include "ModelFixture.h"
#include "app/ui/agent/ReleaseAgentControl.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/TurningChevron.h"
#include "app/ui/languages/AppleIdeasCard.h"
#include "app/ui/screenshots/CompareShotsSection.h"
#include "app/ui/ship/CardLabel.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Builds views from several screens on a model fixture and searches each one's child widgets for
// the symbol beside its heading, which has to be semibold. The competitors section is checked
// apart, since its chevron is a widget type of its own, found by type and not by name, and has to
// be bold.
class SymbolWeights : public ModelFixture {};

TEST_F(SymbolWeights, ASymbolBesideAHeavyLabelTakesItsWeight) {
    const TrackedApp alpha = addApp("a", "Alpha");
    QWidget host;
    ImageLoader loader;
    const struct {
        const char* site;
        QWidget* view;
        QString symbol;
    } cases[] = {
        {"agent card", new AgentCard(QStringLiteral("Agents"), QStringLiteral("sparkles"), &host),
         "sparkles"},
        {"ship card label",
         new CardLabel(QStringLiteral("Ready"), QStringLiteral("checkmark.circle"), ColorToken::good, &host),
         "checkmark.circle"},
        {"more words from Apple Ads", new AppleIdeasCard(model(), alpha, &host), "sparkle.magnifyingglass"},
        {"prepare an update", new ReleaseAgentControl(model(), alpha, &host), "wand.and.stars"},
    };
    for (const auto& c : cases) {
        const SymbolView* symbol = nullptr;
        // findChildren also goes through nested children, so other symbols in the view may turn
        // up; the name picks the one to check. If several share it, the last one found counts.
        for (const SymbolView* view : c.view->findChildren<SymbolView*>())
            if (view->name() == c.symbol) symbol = view;
        // A view without a symbol of this name leaves the pointer null, so the test has to stop
        // before the next line reads its weight.
        ASSERT_NE(symbol, nullptr) << c.site;
        EXPECT_EQ(symbol->weight(), QFont::DemiBold) << c.site;
    }
    const CompareShotsSection competitors(CompareShotsView::Device::iPhone, loader);
    const auto* chevron = competitors.findChild<TurningChevron*>();
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->weight(), QFont::Bold) << "the competitors section's chevron, beside its bold caption";
}

} // namespace
} // namespace lumo::testing
