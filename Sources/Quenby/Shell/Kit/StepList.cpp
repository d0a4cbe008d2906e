#include "Shell/Kit/StepList.h"

#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/StepMark.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int stepRowEnds = 8;
constexpr int stepRowSpacing = 10;
constexpr int stepMarkFrame = 22;
constexpr int stepTextSpacing = 2;
constexpr int stepMeterAbove = 6;
constexpr qreal stepMeterInset = 30;
constexpr int stepTimeAbove = 2;
constexpr qreal stepSmallText = 12;

using StepState = StepList::Step::State;

// One step: its mark painted in the leading 22 points, its words in a column, a flexible
// space and its time, all aligned to the top.
class StepRow final : public QWidget
{
public:
    explicit StepRow(QWidget *parent)
        : QWidget(parent)
        , m_column(new QWidget(this))
        , m_title(new KitWrapText({}, m_column))
        , m_detail(new KitWrapText({}, m_column))
        , m_meterHolder(new QWidget(m_column))
        , m_meter(new KitMeter({ .fill = KitMeter::Fill::glow, .outlined = true }, m_meterHolder))
        , m_timeHolder(new QWidget(this))
        , m_time(new KitWrapText({}, m_timeHolder))
    {
        m_title->setObjectName(u"step-title"_s);
        m_detail->setObjectName(u"step-detail"_s);
        m_meter->setObjectName(u"step-meter"_s);
        m_time->setObjectName(u"step-time"_s);
        m_column->setObjectName(u"step-words"_s);

        auto *words = new QVBoxLayout(m_column);
        words->setContentsMargins(0, 0, 0, 0);
        words->setSpacing(stepTextSpacing);
        KitOutsetItem::add(*words, m_title);
        KitOutsetItem::add(*words, m_detail);
        // The meter and the time sit in holders that carry their padding and hide with them:
        // an empty nested layout would still cap the width of the box around it.
        m_meterBox = new QHBoxLayout(m_meterHolder);
        KitOutsetItem::add(*m_meterBox, m_meter, 1);
        KitOutsetItem::add(*words, m_meterHolder);

        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, stepRowEnds, 0, stepRowEnds);
        m_row->setSpacing(stepRowSpacing);
        // Spacer items take no spacing of their own, so the mark's frame and the flexible
        // space carry the gaps the row's spacing would have put beside them.
        m_row->addSpacerItem(new QSpacerItem(
            stepMarkFrame + stepRowSpacing, int(StepMark::side), QSizePolicy::Fixed, QSizePolicy::Fixed));
        KitOutsetItem::add(*m_row, m_column, 0, Qt::AlignTop);
        m_row->addSpacerItem(new QSpacerItem(stepRowSpacing, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
        auto *timeBox = new QVBoxLayout(m_timeHolder);
        timeBox->setContentsMargins(0, stepTimeAbove, 0, 0);
        KitOutsetItem::add(*timeBox, m_time);
        KitOutsetItem::add(*m_row, m_timeHolder, 0, Qt::AlignTop);
    }

    void set(const StepList::Step &step, qreal size, std::optional<qreal> meterInset)
    {
        m_state = step.state;
        m_title->setProps(
            { .runs = { { step.title,
                  WorkspaceFont::font(size, step.state == StepState::now ? QFont::DemiBold : QFont::Normal) } },
                .color = step.state == StepState::later ? WorkspaceTheme::Token::text3 : WorkspaceTheme::Token::ink });
        m_detail->setProps({ .runs = { { step.detail.value_or(QString()), WorkspaceFont::font(stepSmallText) } },
            .color = WorkspaceTheme::Token::text3 });
        m_detail->setVisible(step.detail.has_value());
        if (step.progress)
            m_meter->setProps({ .fraction = step.progress, .fill = KitMeter::Fill::glow, .outlined = true });
        m_meterHolder->setVisible(step.progress.has_value());
        m_meterBox->setContentsMargins(0, stepMeterAbove, int(std::lround(meterInset.value_or(stepMeterInset))), 0);
        // Only a step with a meter in a list with an inset spans the row; other columns keep
        // the width of their words.
        const bool spans = meterInset.has_value() && step.progress.has_value();
        m_column->setSizePolicy(spans ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_row->setStretch(m_row->indexOf(m_column), spans ? 1 : 0);
        m_time->setProps({ .runs = { { step.time.value_or(QString()), WorkspaceFont::font(stepSmallText) } },
            .color = WorkspaceTheme::Token::text3,
            .equalDigits = true });
        m_timeHolder->setVisible(step.time.has_value());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal left = layoutDirection() == Qt::RightToLeft ? width() - StepMark::side : 0;
        StepMark::paint(painter, m_state, QRectF(left, stepRowEnds, StepMark::side, StepMark::side));
    }

private:
    StepState m_state = StepState::later;
    QWidget *m_column;
    KitWrapText *m_title;
    KitWrapText *m_detail;
    QWidget *m_meterHolder;
    KitMeter *m_meter;
    QWidget *m_timeHolder;
    KitWrapText *m_time;
    QHBoxLayout *m_row = nullptr;
    QHBoxLayout *m_meterBox = nullptr;
};

} // namespace

StepList::StepList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setProps(std::move(props));
}

QWidget *StepList::row(int id) const
{
    return m_rows.value(id, nullptr);
}

void StepList::setProps(Props props)
{
    m_props = std::move(props);
    QMap<int, QWidget *> kept;
    for (const Step &step : std::as_const(m_props.steps)) {
        // A repeated id keeps its first step; ids are meant to be distinct.
        if (kept.contains(step.id))
            continue;
        auto *row = static_cast<StepRow *>(m_rows.take(step.id));
        if (!row) {
            row = new StepRow(this);
            row->setObjectName(u"step-%1"_s.arg(step.id));
        }
        row->set(step, m_props.size, m_props.meterInset);
        m_column->removeWidget(row);
        KitOutsetItem::add(*m_column, row);
        row->show();
        kept.insert(step.id, row);
    }
    for (QWidget *gone : std::as_const(m_rows))
        delete gone;
    m_rows = kept;
    updateGeometry();
}

} // namespace quenby
