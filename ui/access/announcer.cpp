#include "ui/access/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace tessivo::ui {

namespace {

// Screen readers speak a notification when it appears (the showing state
// turns on); its name is the sentence.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) { }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name || type == QAccessible::Value) {
            const QString said = static_cast<QLabel*>(object())->text();
            // Before the first result the line still has a name.
            return said.isEmpty() && type == QAccessible::Name ? QStringLiteral("Results") : said;
        }
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* NotificationFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && dynamic_cast<Announcer*>(object))
        return new NotificationAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Where the line sits: under the page control, in the strip the layout
// leaves free at the bottom of the client area.
constexpr int kLeft = 521;
constexpr int kTop = 623;
constexpr int kWidth = 506;
constexpr int kHeight = 17;

} // namespace

Announcer::Announcer(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("ResultAnnouncement"));
    setGeometry(kLeft, kTop, kWidth, kHeight);
    setTextFormat(Qt::PlainText);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    // Read, never stopped at: the focus stays where the user works.
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void Announcer::Say(const QString& sentence)
{
    pending_ = sentence;
    ScheduleDelivery();
}

void Announcer::Lead(const QString& sentence)
{
    lead_ = sentence;
    ScheduleDelivery();
}

void Announcer::ScheduleDelivery()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { Deliver(); });
}

void Announcer::Deliver()
{
    scheduled_ = false;
    said_ = lead_.isEmpty() ? pending_ : pending_.isEmpty() ? lead_ : lead_ + QLatin1Char(' ') + pending_;
    lead_.clear();
    pending_.clear();
    setText(said_);
    setToolTip(said_);
    // Appearing again is what makes a reader speak it, also when the same
    // sentence comes twice.
    setVisible(false);
    setVisible(true);
}

} // namespace tessivo::ui
