/*
 * Samples a sheet's bands into a preview and queues copies of it to the receiver's thread, with no
 * more than one copy under way.
 */
#include "gui/preview/GrowingPreview.h"

namespace morvel {

GrowingPreview::GrowingPreview(QSize sheetSize, QSize box, QObject* receiver, Show show)
    : m_sampler(sheetSize, FitSize(sheetSize, box)), m_receiver(receiver), m_show(std::move(show)),
      m_shownOrPending(std::make_shared<std::atomic<bool>>(false)) {}

SheetBandHook GrowingPreview::bandHook() {
    return [this](const QImage& band, int top) {
        m_sampler.addBand(band, top);
        handOff();
    };
}

SheetBandHook GrowingPreview::handOffHook() {
    return [this](const QImage&, int) { handOff(); };
}

void GrowingPreview::handOff() {
    // A true old value means the last copy is not shown yet, so this band's rows go along with a
    // later copy.
    if (m_shownOrPending->exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        m_receiver,
        [show = m_show, picture = m_sampler.preview().copy(), pending = m_shownOrPending] {
            show(picture);
            pending->store(false);
        },
        Qt::QueuedConnection);
}

} // namespace morvel
