/*
 * Turns metadata values into short display texts, and a capture time into a number to sort by. A
 * value that says nothing becomes an empty text, and ExposureText relies on this to leave it out
 * of its list. CaptureOrderKey stands apart from the texts and gives milliseconds or none. Nothing
 * here keeps state, so calls may come in any order.
 */
#include "photolist/MetadataText.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace morvel {

namespace {

// A decimal with a comma and at most one decimal place, without a trailing ",0".
QString DecimalText(double value) {
    // Rounding to whole tenths comes before the test for a whole number, so 7.96 becomes 80 tenths
    // and prints as "8", while 5.6 becomes 56 and prints as "5,6".
    const double tenths = std::round(value * 10.0);
    if (std::fmod(tenths, 10.0) == 0.0) {
        return QString::number(static_cast<long long>(tenths / 10.0));
    }
    return QString::number(tenths / 10.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Both parts must be above zero. Callers check this before Value, which divides without a test of
// its own.
bool Says(const Ratio& ratio) {
    return ratio.numerator > 0 && ratio.denominator > 0;
}

double Value(const Ratio& ratio) {
    return static_cast<double>(ratio.numerator) / static_cast<double>(ratio.denominator);
}

} // namespace

QString CaptureTimeText(const CaptureTime& time) {
    QString text = QStringLiteral("%1.%2.%3 %4:%5")
                       .arg(time.day, 2, 10, QLatin1Char('0'))
                       .arg(time.month, 2, 10, QLatin1Char('0'))
                       .arg(time.year, 4, 10, QLatin1Char('0'))
                       .arg(time.hour, 2, 10, QLatin1Char('0'))
                       .arg(time.minute, 2, 10, QLatin1Char('0'));
    if (time.fromFileTime) {
        text += QStringLiteral(" (plik)");
    }
    return text;
}

QString ShutterText(const Ratio& exposureTime) {
    if (!Says(exposureTime)) {
        return {};
    }
    const double seconds = Value(exposureTime);
    // Below one second the text is the rounded reciprocal: 0.004 gives "1/250 s".
    if (seconds < 1.0) {
        return QStringLiteral("1/%1 s").arg(static_cast<long long>(std::llround(1.0 / seconds)));
    }
    return DecimalText(seconds) + QStringLiteral(" s");
}

QString ApertureText(const Ratio& fNumber) {
    return Says(fNumber) ? QStringLiteral("f/") + DecimalText(Value(fNumber)) : QString();
}

QString FocalLengthText(const Ratio& focalLength) {
    return Says(focalLength) ? DecimalText(Value(focalLength)) + QStringLiteral(" mm") : QString();
}

QString ExposureText(const PhotoMetadata& metadata) {
    QStringList parts;
    for (const QString& part :
         {ShutterText(metadata.exposureTime), ApertureText(metadata.fNumber),
          metadata.iso > 0 ? QStringLiteral("ISO %1").arg(metadata.iso) : QString(),
          FocalLengthText(metadata.focalLength)}) {
        if (!part.isEmpty()) {
            parts.push_back(part);
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString RatingText(int rating) {
    // The -1 that means no rating ends here; 0 is a rating and gives five hollow stars.
    if (rating < 0 || rating > 5) {
        return {};
    }
    return QString(rating, QChar(0x2605)) + QString(5 - rating, QChar(0x2606));
}

std::optional<int64_t> CaptureOrderKey(const PhotoMetadata& metadata) {
    if (!metadata.captured || metadata.captured->fromFileTime) {
        return std::nullopt;
    }
    const CaptureTime& time = *metadata.captured;
    const QDate date(time.year, time.month, time.day);
    // QTime takes seconds only up to 59, so a leap second of 60 is held at 59 instead of making
    // the moment invalid.
    const QTime clock(time.hour, time.minute, std::min(time.second, 59), time.millisecond);
    const QDateTime moment = time.utcOffsetMinutes
                                 ? QDateTime(date, clock, QTimeZone(*time.utcOffsetMinutes * 60))
                                 : QDateTime(date, clock, Qt::LocalTime);
    // A date that does not exist, such as one with month 0, gives no key.
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return moment.toMSecsSinceEpoch();
}

} // namespace morvel
