// Every button a person can reach on the main-language, languages, screenshots, app-text, pricing and
// ship steps and in the Settings tabs has a name a screen reader can say.
#include "ModelFixture.h"
#include "SpokenTree.h"
#include "app/ui/window/StepScreens.h"
#include "app/ui/settings/AccountSettingsTab.h"
#include "app/ui/settings/AgentsSettingsTab.h"
#include "app/ui/settings/AppleAdsSettingsTab.h"
#include "store/ListingText.h"

#include <memory>

namespace lumo::testing {
namespace {

// The buttons a screen reader meets under `root`.
int spokenButtons(QWidget& root) {
    // Counted apart from the name check so that a walk which meets nothing cannot pass for a
    // screen whose buttons all have names.
    int buttons = 0;
    walkSpoken(root, [&](QAccessibleInterface& element) {
        buttons += element.role() == QAccessible::Button || element.role() == QAccessible::CheckBox;
    });
    return buttons;
}

// Adds nothing to ModelFixture; it only gives the suite its own name.
class StepScreensSpoken : public ModelFixture {};

// Builds the step screens and the settings tabs directly, without the window around them. The
// keywords and the two proposals are stored before the model reloads, so the screens are built
// from a model that could already read them.
TEST_F(StepScreensSpoken, EveryButtonOfTheStepsAndSettingsIsNamed) {
    TrackedApp alpha = addApp("a", "Alpha", {"us", "de"});
    addKeyword("a", "us", "alpha term", {12, 9, 7});
    addKeyword("a", "de", "alpha wort", {30, 40});
    ListingText main;
    main.locale = "en-US";
    main.subtitle = "Plan your day";
    main.keywords = "plan,day";
    server->addProposal("a", main, "Better words.", {}, "writer");
    ListingText german;
    german.locale = "de-DE";
    german.subtitle = "Plane deinen Tag";
    server->addProposal("a", german, "Germans search this.", {}, "writer");
    model().reloadApps();
    model().setSelectedAppID("a");
    settle();
    int reached = 0;
    for (const Step step :
         {Step::english, Step::languages, Step::screenshots, Step::appText, Step::pricing, Step::ship}) {
        // The pointer deletes the screen at the end of its pass, so one step's widgets are gone
        // before the next step's are built.
        std::unique_ptr<QWidget> screen(StepScreens::make(step, model(), alpha));
        screen->resize(1200, 1600);
        screen->show();
        settle();
        settle();
        reached += spokenButtons(*screen);
        EXPECT_TRUE(unnamedButtons(*screen).isEmpty())
            << static_cast<int>(step) << ": " << unnamedButtons(*screen).join(", ").toStdString();
    }
    // An empty list of unnamed buttons would also come from a walk that found nothing. This total
    // over the six steps rules that out; the tabs below must each show at least one button by
    // themselves.
    EXPECT_GT(reached, 20) << "the walk reaches the steps' buttons";
    AccountSettingsTab account(model());
    AgentsSettingsTab agents(model());
    AppleAdsSettingsTab ads(model());
    // The list's type is spelled out because the three addresses have different pointer types,
    // from which a plain braced list could not deduce one.
    for (QWidget* tab : std::initializer_list<QWidget*>{&account, &agents, &ads}) {
        tab->resize(640, 900);
        tab->show();
        settle();
        EXPECT_GT(spokenButtons(*tab), 0) << tab->metaObject()->className();
        EXPECT_TRUE(unnamedButtons(*tab).isEmpty())
            << tab->metaObject()->className() << ": " << unnamedButtons(*tab).join(", ").toStdString();
    }
}

} // namespace
} // namespace lumo::testing
