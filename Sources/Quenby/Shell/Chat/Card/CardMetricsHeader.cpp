/*
 * Shows a card's metrics on one line in the longest form that fits, and keeps the times in it
 * current while it is seen. apply() sets up either the live forms or the name alone; refresh()
 * words the rows for one moment, m_fit chooses a form by the widths from ideal(), and showForm()
 * writes it to the line. followTicker() decides whether ticks are wanted. Shown but out of sight,
 * the header leaves the ticker and parks with the motion clock until motionDue() finds it seen
 * again. A fixed `now` in the props stops the counting.
 */
#include "Shell/Chat/Card/CardMetricsHeader.h"

#include "Shell/Chat/Card/CardMetricsLine.h"
#include "Shell/Kit/FitOrFallback.h"
#include "Shell/Chat/SecondTicker.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotionClock.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CardMetricsHeader::CardMetricsHeader(Props props, QWidget *parent)
    : CardMetricsHeader(std::move(props), SecondTicker::shared(), parent)
{ }

CardMetricsHeader::CardMetricsHeader(Props props, std::shared_ptr<SecondTicker> ticker, QWidget *parent)
    : CardMetricsHeader(std::move(props), std::move(ticker), KitMotionClock::shared(), parent)
{ }

CardMetricsHeader::CardMetricsHeader(
    Props props, std::shared_ptr<SecondTicker> ticker, KitMotionClock &motion, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_ticker(std::move(ticker))
    , m_motion(&motion)
{
    m_line = new CardMetricsLine({});
    m_fit = new FitOrFallback(Qt::Horizontal, m_line, {}, this);
    using namespace KitLayout;
    Row({ m_fit }).attachTo(this);
    // Narrower than its words it takes a shorter form; its width is the header row's to give.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This connection stays for the header's whole life; joining and leaving the ticker are
    // separate from it.
    connect(m_ticker.get(), &SecondTicker::ticked, this, &CardMetricsHeader::beat);
    apply();
}

// The ticker and the clock can both outlive the header, so it takes itself off each.
CardMetricsHeader::~CardMetricsHeader()
{
    m_ticker->leave(this);
    if (m_motion)
        m_motion->cancel(*this);
}

void CardMetricsHeader::setProps(Props props)
{
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

// The model does not count, nor do zero files: metrics with only a model are neither live nor
// empty.
bool CardMetricsHeader::live(const CardMetrics &metrics)
{
    return metrics.startedAt || metrics.context || metrics.files > 0;
}

bool CardMetricsHeader::empty(const CardMetrics &metrics)
{
    return !live(metrics) && !metrics.model;
}

// A negative form from m_fit reads as the first one.
int CardMetricsHeader::form() const
{
    return live(m_props.metrics) ? std::max(m_fit->form(), 0) : 0;
}

bool CardMetricsHeader::ticking() const
{
    return m_ticker->joined(this);
}

void CardMetricsHeader::apply()
{
    if (live(m_props.metrics)) {
        KitIdentity::setIdentifier(*this, u"card-activity-metrics"_s);
        KitAccessibility::text(*this);
        m_fit->setForms({ .count = int(forms.size()),
            .ideal = [this](int form, int) { return ideal(form); },
            .show = [this](int form) { showForm(form); } });
        // A fixed time in the props wins over the ticker's.
        refresh(m_props.now.value_or(m_ticker->now()));
    } else {
        // A name alone is not live: it has one form and no beat.
        setObjectName(QString());
        m_rows = {};
        m_fit->setForms({ .count = 1,
            .ideal = [this](int, int) { return m_line->idealWidth(m_props.metrics.model, std::nullopt); },
            .show =
                [this](int) {
                    m_line->setProps(
                        { .model = m_props.metrics.model, .row = std::nullopt, .cut = true, .style = m_props.style });
                } });
        // Written here as well, so the new name shows whether or not m_fit calls `show`.
        m_line->setProps({ .model = m_props.metrics.model, .row = std::nullopt, .cut = true, .style = m_props.style });
        setAccessibleName(m_props.metrics.model.value_or(QString()));
    }
    updateGeometry();
    // New props may have changed whether there is anything to count, or fixed the time.
    followTicker();
}

void CardMetricsHeader::refresh(const QDateTime &now)
{
    const CardMetrics &metrics = m_props.metrics;
    // Worded from one `now`, so the forms agree on the time. showForm() and ideal() use a form's
    // `words` as the index here, so this order has to match the values of CardMetrics::Words.
    m_rows = { metrics.row(now, CardMetrics::Words::all), metrics.row(now, CardMetrics::Words::contextShort),
        metrics.row(now, CardMetrics::Words::numbers) };
    // A longer time may no longer fit the form on show; the words of the form change anyway.
    m_fit->refit();
    showForm(form());
    updateGeometry();
}

// The index is held within the table, so -1 shows the first form and one past the end the last.
// The accessible name is built from the same parts as the line, so it changes with the form.
void CardMetricsHeader::showForm(int index)
{
    const Form &shown = forms.at(std::clamp(index, 0, int(forms.size()) - 1));
    const std::optional<QString> model = shown.model ? m_props.metrics.model : std::nullopt;
    const std::optional<QString> &row = m_rows.at(std::size_t(shown.words));
    m_line->setProps({ .model = model, .row = row, .cut = shown.cut, .style = m_props.style });
    QString label = model.value_or(QString());
    if (row)
        label += CardMetricsLine::rowText(model, *row);
    setAccessibleName(label);
}

// Measures the same model and row that showForm() would put on the line; were they to differ, the
// form chosen might not fit.
int CardMetricsHeader::ideal(int index) const
{
    const Form &shown = forms.at(std::clamp(index, 0, int(forms.size()) - 1));
    const std::optional<QString> model = shown.model ? m_props.metrics.model : std::nullopt;
    return m_line->idealWidth(model, m_rows.at(std::size_t(shown.words)));
}

// Counting needs the header shown, live metrics and no fixed time. While parked it stays off the
// ticker even if all three hold, until motionDue() or a show event ends the parking.
void CardMetricsHeader::followTicker()
{
    const bool counting = m_shown && live(m_props.metrics) && !m_props.now;
    if (!counting)
        unpark();
    if (counting && !m_parked)
        m_ticker->join(this);
    else
        m_ticker->leave(this);
}

void CardMetricsHeader::beat(const QDateTime &now)
{
    if (m_props.now)
        return;
    if (!KitMotionClock::seen(*this)) {
        park();
        return;
    }
    refresh(now);
}

// With no clock to wake it, the header is not marked as parked, so the next followTicker() can
// join the ticker again.
void CardMetricsHeader::park()
{
    m_ticker->leave(this);
    if (!m_motion)
        return;
    m_parked = true;
    m_motion->park(*this);
}

void CardMetricsHeader::unpark()
{
    // Clears the mark and tells whether it was set, so the clock is only asked to cancel when the
    // header had parked.
    if (!std::exchange(m_parked, false))
        return;
    if (m_motion)
        m_motion->cancel(*this);
}

void CardMetricsHeader::motionDue(double)
{
    // Woken to look whether it is seen again.
    if (!m_parked)
        return;
    if (!KitMotionClock::seen(*this)) {
        // Still unseen: it parks for another look and keeps its mark.
        m_motion->park(*this);
        return;
    }
    // Cleared before followTicker(), which would not join the ticker while the mark is set.
    m_parked = false;
    // Time went by unseen.
    if (live(m_props.metrics) && !m_props.now)
        refresh(m_ticker->now());
    followTicker();
}

void CardMetricsHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set before followTicker(), which reads it.
    m_shown = true;
    unpark();
    // Time went by unseen while it was hidden.
    if (live(m_props.metrics) && !m_props.now)
        refresh(m_ticker->now());
    followTicker();
}

void CardMetricsHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    // With m_shown false this both ends any parking and leaves the ticker, so a hidden header
    // waits on neither.
    followTicker();
}

} // namespace quenby
