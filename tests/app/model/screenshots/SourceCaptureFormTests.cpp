// The source capture sheet's form: which files it takes and in what order, when it can save, and
// what it keeps of the owner's words.
#include "app/model/screenshots/SourceCaptureForm.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Reduces the form to its paths, so one vector comparison checks both which files were taken and
// their order.
std::vector<std::string> captureFormPaths(const SourceCaptureForm& form) {
    std::vector<std::string> paths;
    for (const auto& shot : form.shots)
        paths.push_back(shot.path);
    return paths;
}

} // namespace

TEST(SourceCaptureForm, TakesOneToTenFilesInFileBrowserOrder) {
    SourceCaptureForm form;
    // The three names tell the possible orders apart: sorting by whole path would put /a/2.png
    // first, and sorting names as plain text would put 10 before 2. Comparing the numbers by value
    // gives 1, 2, 10.
    EXPECT_TRUE(form.choose({"/c/10.png", "/a/2.png", "/b/1.png"}));
    EXPECT_EQ(captureFormPaths(form), (std::vector<std::string>{"/b/1.png", "/a/2.png", "/c/10.png"}))
        << "by file name, numbers by value, whatever the folder";
    // Typed before the refused choices below, so the loop can tell a list left alone from one
    // rebuilt out of the same files.
    form.setHeadline(0, "Plan your day");

    // Zero and eleven are the counts just outside the accepted range. Both passes use the same
    // form, so a refusal that altered the shots would show here.
    for (const std::size_t count : {std::size_t{0}, std::size_t{11}}) {
        std::vector<std::string> paths;
        for (std::size_t index = 0; index < count; ++index)
            paths.push_back("/d/" + std::to_string(index) + ".png");
        EXPECT_FALSE(form.choose(paths)) << count;
        EXPECT_EQ(form.error, "Select one to ten images.");
        EXPECT_EQ(form.shots.size(), 3u) << "the earlier list stays";
        EXPECT_EQ(form.shots[0].headline, "Plan your day") << "with its words";
    }

    EXPECT_TRUE(form.choose({"/e/Home.PNG"}));
    EXPECT_FALSE(form.error) << "a good choice clears the failure";
    ASSERT_EQ(form.shots.size(), 1u);
    EXPECT_EQ(form.shots[0].headline, "") << "a new choice drops the words typed before";
    // The index counts from zero and the title from one. The file name keeps its extension and
    // letter case.
    EXPECT_EQ(SourceCaptureForm::shotTitle(0, form.shots[0].path), "1. Home.PNG");
}

TEST(SourceCaptureForm, SavesOnlyWithAHeadlineForEveryShot) {
    SourceCaptureForm form;
    EXPECT_FALSE(form.canSave()) << "nothing chosen";
    form.choose({"/a/1.png", "/a/2.png"});
    form.setHeadline(0, "Plan your day");
    const struct {
        std::string second;
        bool canSave;
    } cases[] = {{"", false}, {"   ", false}, {" \n\t", false}, {"Share it", true}};
    for (const auto& c : cases) {
        // The first headline stays filled in, so the answer turns on the second alone. Blanks,
        // tabs and line breaks count as no headline.
        form.setHeadline(1, c.second);
        EXPECT_EQ(form.canSave(), c.canSave) << "'" << c.second << "'";
    }
}

TEST(SourceCaptureForm, AnErasedSubheadlineIsNone) {
    SourceCaptureForm form;
    form.choose({"/a/1.png"});
    form.setSubheadline(0, "with friends");
    EXPECT_EQ(form.shots[0].subheadline, "with friends");
    // Erasing gives nullopt and not an empty string, unlike a headline, which starts as "".
    form.setSubheadline(0, "");
    EXPECT_EQ(form.shots[0].subheadline, std::nullopt);
    // With one shot the valid index is 0, so index 5 must neither write past the list nor make it
    // grow.
    form.setSubheadline(5, "out of range"); // ignored
    EXPECT_EQ(form.shots.size(), 1u);
}

TEST(SourceCaptureForm, StartsOnTheStepsFirstCanvasAndNamesTheMainLanguage) {
    EXPECT_EQ(SourceCaptureForm::startDevice({}), "iphone");
    // The first device listed wins even though iphone is there too; iphone is the answer by
    // default only when the step names no device.
    EXPECT_EQ(SourceCaptureForm::startDevice({"ipad", "iphone"}), "ipad");
    EXPECT_EQ(
        SourceCaptureForm::intro("fr-FR"),
        "Choose the raw app screens in French. Number filenames in App Store order, then enter the exact "
        "headline for each screen.");
}
