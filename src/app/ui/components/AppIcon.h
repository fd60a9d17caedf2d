#pragma once

#include "app/ui/components/ImageLoader.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace lumo {

// App icons by address: the image loader's remote side with an icon's caps (at most 2 MB within
// 15 s, https only), downloaded once per process run and kept. Failures are not kept, so a later
// request tries again. Used on the GUI thread.
class IconCache : public QObject {
    Q_OBJECT
public:
    struct Icon {
        QImage image;
        bool shaped = false; // carries its own rounded shape (a see-through top-left pixel)
    };
    // Downloads one address, on a worker thread; none on any failure.
    using Fetch = std::function<std::optional<std::string>(const std::string& url)>;

    static IconCache& shared();

    // The icon for the address: at once from the cache, else after a download (on the GUI
    // thread, while `context` lives). Without a usable address, `done` gets none at once.
    void icon(const std::optional<std::string>& url, QObject* context,
              std::function<void(std::optional<Icon>)> done);
    std::optional<Icon> cached(const std::string& url) const;
    // An https address that parses.
    static bool fetchable(const std::optional<std::string>& url);
    static std::optional<Icon> decode(const std::string& bytes);
    // Tests replace the download and empty the cache.
    void setFetch(Fetch fetch);
    void clear();
    int downloads() const { return downloads_; }

Q_SIGNALS:
    void loaded(const QString& url);

private:
    IconCache();
    static std::optional<Icon> iconOf(const ImageLoader::Loaded& loaded);

    ImageLoader loader_;
    std::atomic<int> downloads_{0};
};

// An app's icon at a square size: the image with app-icon corners (radius 0.225 × size, none for
// shaped icons), else a subtle square with the name's initial.
class AppIcon : public QWidget {
    Q_OBJECT
public:
    AppIcon(std::optional<std::string> url, double size, QString name, QWidget* parent = nullptr);
    void setApp(std::optional<std::string> url, QString name);
    bool hasIcon() const { return icon_.has_value(); }
    // The icon clipped to corners of `radius`; until it loads, when it fails or has no address, a
    // plain square in the border colour instead of the name's initial.
    void setPlainPlaceholder(double radius);
    bool plainPlaceholder() const { return plainRadius_.has_value(); }

    // The name's first letter or digit in capitals, else a neutral dot.
    static QString initial(const QString& name);
    static void paint(QPainter& painter, const QRectF& box, const std::optional<IconCache::Icon>& icon,
                      const QString& name);
    // The icon clipped to `radius`; without one, the plain square in the border colour.
    static void paintPlain(QPainter& painter, const QRectF& box, const std::optional<IconCache::Icon>& icon,
                           double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> url_;
    QString name_;
    std::optional<IconCache::Icon> icon_;
    std::optional<double> plainRadius_;
    int request_ = 0;
};

} // namespace lumo
