#pragma once

#include "gui/preview/SheetRequest.h"
#include "gui/preview/SmallPictureCache.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace morvel {

class SheetComposition;
struct DecodeJob;

// The photos of the sketch, filled in off the GUI thread. First each photo the preview shows at
// a useful size is painted into its cell, in list order, as soon as its small picture
// (SmallPictures) is there; then the sheet is drawn by the core as the real preview draws it, from
// the same pictures and only the sheet rows the preview samples, at the preview's own resolution,
// and the rows finished replace what was shown. Each picture goes to the GUI whenever it has shown
// the previous one. A newer fill cancels the one under way at once: its pictures never reach the
// GUI.
class LiveSketch : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QImage&)>;

    // show runs on this object's thread with each picture of the fill under way.
    explicit LiveSketch(Show show, QObject* parent = nullptr);
    ~LiveSketch() override;
    LiveSketch(const LiveSketch&) = delete;
    LiveSketch& operator=(const LiveSketch&) = delete;

    // Cancels any fill, then fills the photos of request into sketch, a preview of box (device
    // pixels) of the sheet's sketch.
    void start(SheetRequest request, QSize box, QImage sketch);
    // Cancels the fill under way, if any; nothing more of it is shown.
    void cancel();

    // True while a fill is waiting or under way.
    bool busy() const;
    // Fills whose last picture has been shown; fills cancelled do not count.
    int finishedFills() const { return m_finished.load(); }
    SmallPictures& pictures() { return m_pictures; }

signals:
    // A fill has handed its last picture to the GUI.
    void filled();

private:
    struct Fill {
        std::uint64_t generation = 0;
        SheetRequest request;
        QSize box;
        QImage sketch;
    };
    using SmallPictureOf = std::function<QImage(const DecodeJob&)>;
    // The smallest side, in preview pixels, of a photo painted cell by cell.
    static constexpr double kSmallestPaintedSide = 8;

    void work();
    void run(const Fill& fill);
    void fillCells(const SheetComposition& live, double scale, const SmallPictureOf& smallPicture,
                   QImage& shown, const std::function<void()>& afterCell);
    void handOff(std::uint64_t generation, const QImage& picture, bool last);

    Show m_show;
    SmallPictures m_pictures;
    std::atomic<std::uint64_t> m_generation{0}; // the fill whose pictures may be shown
    std::atomic<int> m_finished{0};
    std::shared_ptr<std::atomic<bool>> m_pending; // a picture is on its way to the GUI
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Fill> m_next;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_worker; // last: started once the rest is there
};

} // namespace morvel
