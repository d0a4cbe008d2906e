#pragma once

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderChecks.h"
#include "Support/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <utility>
#include <vector>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// A page of kit pieces laid out in a labelled grid, for a person to look at and for a few
// goldens. Each cell is a caption over one piece; the sheet owns the pieces. Rendered in
// either appearance at pixel ratio 1 or 2 on the window's ground; with motion pinned off,
// so what is drawn is each piece's settled state.
class RenderSheet
{
public:
    explicit RenderSheet(QString name, int columns = 1, int spacing = 12)
        : m_name(std::move(name))
        , m_columns(std::max(columns, 1))
    {
        WorkspaceFont::registerUnbundled();
        m_grid = new QGridLayout(&m_page);
        m_grid->setContentsMargins(16, 16, 16, 16);
        m_grid->setHorizontalSpacing(spacing * 2);
        m_grid->setVerticalSpacing(spacing);
    }

    // Adds `piece` under `caption` in the next cell.
    QWidget *add(const QString &caption, QWidget *piece)
    {
        const int cell = m_count++;
        const int row = (cell / m_columns) * 2;
        const int column = cell % m_columns;
        m_grid->addWidget(new Caption(caption), row, column);
        m_grid->addWidget(piece, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
        m_pieces.append({ caption, piece });
        return piece;
    }

    QWidget &page() { return m_page; }

    // The sheet drawn in `appearance` at `ratio`; `width` 0 takes the sheet's own width.
    QImage render(Appearance appearance, qreal ratio, int width = 0)
    {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        m_page.setAttribute(Qt::WA_DontShowOnScreen);
        m_page.ensurePolished();
        m_page.show();
        m_grid->activate();
        const QSize hint = m_page.sizeHint();
        const int w = width > 0 ? width : hint.width();
        const int h = m_page.hasHeightForWidth() ? m_page.heightForWidth(w) : hint.height();
        m_page.resize(w, std::max(h, hint.height()));
        m_grid->activate();
        QImage image((QSizeF(m_page.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(WorkspaceTheme::background());
        m_page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // `window` as it stands, drawn at `ratio` over the window background.
    static QImage grab(QWidget &window, qreal ratio)
    {
        QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(WorkspaceTheme::background());
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Renders light and dark at ratios 1 and 2 and, when LARKWELL_RENDER_DIR names a folder,
    // writes each as <name>-<light|dark>@<ratio>x.png there. Returns the light image at 1.
    QImage renderAll(int width = 0)
    {
        QImage first;
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const qreal ratio : { 1.0, 2.0 }) {
                const QImage image = render(appearance, ratio, width);
                if (first.isNull())
                    first = image;
                save(image,
                    u"%1-%2@%3x"_s.arg(m_name, appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
            }
        }
        return first;
    }

    // Renders as renderAll() does and checks, in each look, what a person would see go wrong:
    // every piece draws something inside its own frame (but those under `blank`, which draw
    // nothing on purpose), no label is cut short, and the dark look is not the light one.
    // Returns the light image at ratio 1.
    QImage renderChecked(int width = 0, const QStringList &blank = {})
    {
        QImage looks[2];
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const bool dark = appearance == Appearance::dark;
            for (const qreal ratio : { 1.0, 2.0 }) {
                const QImage image = render(appearance, ratio, width);
                save(image, u"%1-%2@%3x"_s.arg(m_name, dark ? u"dark"_s : u"light"_s).arg(int(ratio)));
                if (ratio == 1.0)
                    looks[dark ? 1 : 0] = image;
            }
            SCOPED_TRACE(dark ? "dark" : "light");
            const QColor ground = groundOf(appearance);
            for (const auto &[caption, piece] : std::as_const(m_pieces)) {
                if (piece->isVisibleTo(&m_page) && !blank.contains(caption))
                    expectInk(looks[dark ? 1 : 0], piece->geometry(), ground, caption);
            }
            expectNoCutLabels(m_page);
        }
        expectLooksDiffer(looks[0], looks[1]);
        return looks[0];
    }

    // What the piece under `caption` drew in `image`, a render at ratio 1.
    [[nodiscard]] QImage cell(const QImage &image, const QString &caption) const
    {
        for (const auto &[name, piece] : m_pieces) {
            if (name == caption)
                return image.copy(piece->geometry()).convertToFormat(QImage::Format_ARGB32);
        }
        ADD_FAILURE() << "no piece under " << caption.toStdString();
        return {};
    }

    // The pieces under `first` and `second` draw differently in `image`: what tells their
    // states apart shows.
    void expectCellsDiffer(const QImage &image, const QString &first, const QString &second) const
    {
        EXPECT_NE(cell(image, first), cell(image, second))
            << first.toStdString() << " and " << second.toStdString() << " look the same";
    }

    // The pieces by caption, in the order they were added.
    [[nodiscard]] QList<std::pair<QString, QWidget *>> pieces() const { return m_pieces; }

    // What the sheet is drawn on in `appearance`.
    static QColor groundOf(Appearance appearance)
    {
        const ScopedAppearance pinned(appearance);
        return WorkspaceTheme::background();
    }

    // Writes `image` as <stem>.png to LARKWELL_RENDER_DIR when it is set.
    // Runs the event loop for `milliseconds`, so that a view just shown has laid itself out
    // (layout requests come in rounds, one per level of nesting) before it is grabbed.
    static void settle(int milliseconds = 150)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static void save(const QImage &image, const QString &stem)
    {
        const QString folder = qEnvironmentVariable("LARKWELL_RENDER_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QSaveFile file(QDir(folder).filePath(stem + u".png"_s));
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
            file.commit();
    }

    // The golden PNG `name` under Tests/<folder> of the source tree, found from any working
    // folder.
    static QString goldenPath(const QString &folder, const QString &name)
    {
        return SourceTree::root() + u"/Tests/"_s + folder + u'/' + name;
    }

    // The share of pixels (0 to 1) of `image` that differ from the golden PNG at `path` by
    // more than `tolerance` on any channel; 1 when the sizes differ or the golden is missing.
    // With LARKWELL_UPDATE_GOLDENS set the golden is (re)written from `image` first.
    static double goldenDifference(const QImage &image, const QString &path, int tolerance = 8)
    {
        if (!qEnvironmentVariableIsEmpty("LARKWELL_UPDATE_GOLDENS")) {
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
                file.commit();
        }
        const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
        if (golden.isNull() || golden.size() != actual.size())
            return 1.0;
        qint64 differing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            const auto *g = reinterpret_cast<const QRgb *>(golden.constScanLine(y));
            for (int x = 0; x < actual.width(); ++x) {
                if (std::abs(qRed(a[x]) - qRed(g[x])) > tolerance || std::abs(qGreen(a[x]) - qGreen(g[x])) > tolerance
                    || std::abs(qBlue(a[x]) - qBlue(g[x])) > tolerance
                    || std::abs(qAlpha(a[x]) - qAlpha(g[x])) > tolerance)
                    ++differing;
            }
        }
        return double(differing) / double(qint64(actual.width()) * actual.height());
    }

private:
    // A small grey caption, painted from the tokens in force.
    class Caption final : public QWidget
    {
    public:
        explicit Caption(QString text)
            : m_text(std::move(text))
        {
            setFont(WorkspaceFont::mono(10));
        }
        QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, m_text) + QSize(2, 2); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setPen(WorkspaceTheme::text3());
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        }

    private:
        QString m_text;
    };

    QString m_name;
    QList<std::pair<QString, QWidget *>> m_pieces;
    int m_columns;
    int m_count = 0;
    QWidget m_page;
    QGridLayout *m_grid = nullptr;
};

} // namespace quenby::test
