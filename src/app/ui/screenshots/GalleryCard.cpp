/*
 * Shows one language's images from the screenshot folder, either finished or captured, as a
 * horizontal thumbnail strip per device. User picks go only to the screen model; the card redraws
 * when refresh() is called, reading the gallery, the wanted kind and the wanted language back from
 * that model. refresh() settles what can be shown, hides the card if there is nothing, then passes
 * the result to showLocales() and showStrips(). Both compare it with what they last built, so a
 * refresh without changes keeps the pills and strips in place.
 */
#include "app/ui/screenshots/GalleryCard.h"

#include "app/model/PlaceNames.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/ThumbnailDelegate.h"
#include "app/ui/desktop/DesktopActions.h"
#include "screenshots/ScreenshotDevice.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Sits next to Qt::UserRole, which holds the file path; the delegate is handed both roles, so the
// two must stay distinct.
constexpr int galleryModifiedRole = Qt::UserRole + 1;

QString galleryText(const std::string& text) {
    return QString::fromStdString(text);
}

// One device's images in a row, each fitted to the device's shape at the strip's height.
QListView* galleryStrip(const ScreenshotDevice& device, const std::vector<ScreenshotGallery::Image>& images,
                        QWidget* parent) {
    const int height = device.orientation == "landscape" ? 140 : 260;
    // Only the ratio of this size matters, so a device without sizes can fall back to the small
    // pair 9 by 19.
    const ScreenshotDevice::Size size =
        device.sizes.empty() ? ScreenshotDevice::Size{9, 19} : device.sizes.front();
    // The casts keep the fraction that integer division would drop, and the max keeps a zero
    // height from being a divisor.
    const double aspect =
        static_cast<double>(size.first) / static_cast<double>(std::max<int64_t>(size.second, 1));
    // With the fallback size at height 260 the width is 260 * 9 / 19 = 123.2, cut to 123; the 4
    // added pixels make the cell 127 by 264.
    const QSize cell(static_cast<int>(height * aspect) + 4, height + 4);
    auto* view = new QListView(parent);
    view->setAccessibleName(galleryText(device.label));
    auto* items = new QStandardItemModel(view);
    for (const ScreenshotGallery::Image& image : images) {
        auto* item = new QStandardItem;
        const QString path = galleryText(image.path);
        item->setData(path, Qt::UserRole);
        item->setData(static_cast<qlonglong>(image.modified), galleryModifiedRole);
        item->setToolTip(QFileInfo(path).fileName());
        item->setData(item->toolTip(), Qt::AccessibleTextRole); // a tile shows no text of its own
        item->setSizeHint(cell);
        item->setEditable(false);
        items->appendRow(item);
    }
    view->setModel(items);
    // A view owns neither its model nor its delegate through these setters; both are freed with
    // the view because it is their parent.
    view->setItemDelegate(
        new ThumbnailDelegate(ImageLoader::shared(), Qt::UserRole, galleryModifiedRole, view));
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(false);
    view->setSpacing(4);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // Exactly the row's height, and the scroll bar's below it only while it shows: a view taller
    // than its row stretches the tiles' boxes, and the images drop away from their caption.
    const int row = cell.height() + 2 * view->spacing();
    // For a 264 pixel cell the row is 264 + 2 * 4 = 272. The bar's height is read once here and
    // added to that whenever the range's maximum is above zero.
    const int bar = view->horizontalScrollBar()->sizeHint().height();
    view->setFixedHeight(row);
    QObject::connect(
        view->horizontalScrollBar(), &QScrollBar::rangeChanged, view,
        [view, row, bar](int, int maximum) { view->setFixedHeight(row + (maximum > 0 ? bar : 0)); });
    // The card's surface shows through; a palette role, since a style sheet costs a polish per strip.
    view->viewport()->setAutoFillBackground(false);
    QPalette clear = view->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(clear);
    // The path comes from the item's data, since the visible tile carries no text to read it from.
    QObject::connect(view, &QListView::clicked, view, [](const QModelIndex& index) {
        DesktopActions::openURL(QUrl::fromLocalFile(index.data(Qt::UserRole).toString()));
    });
    return view;
}

} // namespace

// Builds the fixed frame of header, pills and strips box, then lets refresh() fill it. Everything
// refresh() touches must exist by then, including the layout on the pills' widget, which
// showLocales() dereferences without a check.
GalleryCard::GalleryCard(ScreenshotsScreenModel& screen, QWidget* parent) : Card(parent), screen_(screen) {
    content().setSpacing(10);
    auto* header = new QHBoxLayout;
    title_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), this);
    header->addWidget(title_);
    header->addStretch(1);
    kind_ = new SegmentedPicker({tr("Finished"), tr("Captures")}, 0, this);
    kind_->setFixedWidth(180);
    kind_->setAccessibleName(tr("Show"));
    // Index 1 is "Captures", by the order of the labels above; refresh() uses the same numbering
    // when it checks a segment.
    connect(kind_, &SegmentedPicker::picked, this,
            [this](int index) { screen_.setShowCaptures(index == 1); });
    header->addWidget(kind_);
    menu_ = new QComboBox(this);
    menu_->setFixedWidth(240);
    Accessibility::namePicker(*menu_, tr("Language"));
    // The activated signal comes from a user's choice, not from setCurrentIndex(), so refilling
    // the menu can't write a language back to the model. The locale is read from the item's data
    // because the label also holds the language name.
    connect(menu_, &QComboBox::activated, this,
            [this](int index) { screen_.setGalleryLocale(menu_->itemData(index).toString().toStdString()); });
    header->addWidget(menu_);
    content().addLayout(header);
    pills_ = new QWidget(this);
    new FlowLayout(6, pills_);
    content().addWidget(pills_);
    auto* strips = new QWidget;
    strips_ = new QVBoxLayout(strips);
    strips_->setContentsMargins(0, 0, 0, 0);
    strips_->setSpacing(10);
    stripsBox_ = new ExpandBox(strips, this);
    stripsBox_->setCurve(Motion::springy());
    // The box starts open without animation and this class never closes it; it is here so that a
    // change of language can animate the height.
    stripsBox_->setOpen(true, false);
    content().addWidget(stripsBox_);
    refresh();
}

// Call this after the gallery or the user's choices change. The picked kind and language are only
// wishes: the gallery decides which kind is shown, and shownLocale() picks from the languages that
// kind has.
void GalleryCard::refresh() {
    const auto& gallery = screen_.gallery();
    const bool captures = gallery && gallery->showsCaptures(screen_.showCaptures());
    const std::vector<std::string> none;
    // With no gallery the empty list goes through the same choice. The code after the early return
    // dereferences the gallery, so it relies on an empty list giving no language.
    const auto& locales = gallery ? gallery->locales(captures) : none;
    const auto shown =
        ScreenshotGallery::shownLocale(locales, screen_.galleryLocale(), screen_.app().primaryLocale);
    setVisible(shown.has_value());
    if (!shown) return;
    title_->setText(captures ? tr("App captures") : tr("Finished screenshots"));
    // Its language chips are heard in its context, apart from the words card's.
    Accessibility::makeGroup(*this, title_->text());
    // The switch needs images of both kinds to be useful. Its segment follows the kind really
    // shown, which can differ from the one the user asked for.
    kind_->setVisible(!gallery->finishedLocales.empty() && !gallery->capturedLocales.empty());
    kind_->segment(captures ? 1 : 0).setChecked(true);
    showLocales(locales, *shown);
    showStrips(captures, *shown);
}

// Offers the languages as a menu, as pills or not at all, depending on how many there are. The
// menu is refilled each time, while pills are kept when possible so that their change of state can
// animate.
void GalleryCard::showLocales(const std::vector<std::string>& locales, const std::string& shown) {
    const auto control = ScreenshotGallery::localeControl(locales.size());
    menu_->setVisible(control == ScreenshotGallery::LocaleControl::menu);
    pills_->setVisible(control == ScreenshotGallery::LocaleControl::pills);
    if (control == ScreenshotGallery::LocaleControl::menu) {
        // Clearing and refilling moves the current index several times; the blocker keeps those
        // passing states from listeners until the function returns.
        const QSignalBlocker quiet(menu_);
        menu_->clear();
        for (const std::string& locale : locales) {
            menu_->addItem(galleryText(PlaceNames::languageName(locale) + " (" + locale + ")"),
                           galleryText(locale));
            // The item just added is the last one, hence count minus one.
            if (locale == shown) menu_->setCurrentIndex(menu_->count() - 1);
        }
    }
    auto& pills = *pills_->layout();
    // The order counts too: the same locales in another order rebuild the pills. When the menu or
    // nothing is shown this is false, so old pills are removed and a later return to pills builds
    // them anew.
    const bool sameLocales = control == ScreenshotGallery::LocaleControl::pills && locales == pillLocales_;
    if (sameLocales) {
        // The same pills: the choice moves from one to the other with the spring.
        for (int index = 0; index < pills.count(); ++index)
            if (auto* pill = qobject_cast<PresetPill*>(pills.itemAt(index)->widget()))
                pill->setOn(pill->property("galleryLocale").toString().toStdString() == shown, true);
        return;
    }
    clearLayout(pills);
    pillLocales_.clear();
    if (control != ScreenshotGallery::LocaleControl::pills) return;
    pillLocales_ = locales;
    for (const std::string& locale : locales) {
        auto* pill = new PresetPill(galleryText(PlaceNames::languageName(locale)), locale == shown, pills_);
        // The pill's text is a language name, so the locale is stored beside it for the reuse
        // branch above to find the chosen pill.
        pill->setProperty("galleryLocale", galleryText(locale));
        // The locale is captured by value, because the loop's reference would not outlive the list
        // it points into.
        connect(pill, &QAbstractButton::clicked, this, [this, locale] { screen_.setGalleryLocale(locale); });
        pills.addWidget(pill);
    }
}

// Works in two passes: the first gathers what would be shown and stops if it equals the current
// strips, the second rebuilds them all. Devices keep the brief's order, and one without images
// gets neither caption nor strip.
void GalleryCard::showStrips(bool captures, const std::string& locale) {
    std::vector<ShownStrip> shown;
    for (const ScreenshotDevice& device : screen_.brief().devices) {
        const auto& images = screen_.gallery()->images(captures, locale, device.id);
        if (!images.empty()) shown.push_back({device.id, images});
    }
    // A refresh that changes nothing here keeps the strips, their scroll positions and their tiles.
    if (shown == shownStrips_) return;
    // Another language's strips fade in over the last one's with the pills' spring, and the card's
    // height moves with them.
    QWidget* holder = strips_->parentWidget();
    // Only a change of language on a visible card with strips already up is animated. Switching
    // from finished to captures within one language, or the first fill, swaps the strips at once.
    const bool animated = isVisible() && !shownStrips_.empty() && locale != stripsLocale_;
    // The picture and the rectangle of the old strips must be taken before the layout is cleared,
    // as the fade needs both afterwards.
    const QPixmap before = animated ? CrossFade::snapshot(*holder) : QPixmap();
    const QRect beforeRect = holder->geometry();
    shownStrips_ = shown;
    stripsLocale_ = locale;
    clearLayout(*strips_);
    for (const ScreenshotDevice& device : screen_.brief().devices) {
        const auto& images = screen_.gallery()->images(captures, locale, device.id);
        if (images.empty()) continue;
        auto* caption = new ThemedLabel(galleryText(device.label + " · " + std::to_string(images.size())),
                                        ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), holder);
        // Only the strip below it is its own: the caption never takes the card's spare height.
        caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        strips_->addWidget(caption);
        strips_->addWidget(galleryStrip(device, images, holder));
    }
    // Takes the height left over below the last strip, so the strips stay together at the top.
    strips_->addStretch(1);
    if (!animated) return;
    // Runs once the new strips are in the layout, so the fade and the height change both head for
    // the final content.
    CrossFade::start(*holder, before, beforeRect, ColorToken::surface, Motion::springy());
    stripsBox_->animateToContent();
}

} // namespace lumo
