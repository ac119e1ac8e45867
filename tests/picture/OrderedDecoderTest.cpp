// Photos decoded ahead on worker threads and taken in list order.
#include "index/OrderedDecoder.h"
#include "support/ChildWithin.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

// A sheet takes only the photos of cells that draw something: cells too small for a photo are
// passed over. Taking a later photo must not wait for ever on workers held back by the lookahead
// behind the photos never taken.
TEST(OrderedDecoderTest, PhotosPassedOverDoNotHoldBackTheOnesTaken) {
    struct Case {
        int threads;
        int lookahead;
        std::vector<std::size_t> taken;
    };
    const std::vector<Case> cases = {
        {1, 1, {5, 7}},
        {1, 2, {0, 4, 7}},
        {2, 2, {3}},
        {4, 8, {1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.lookahead << " ahead");
        const auto result = test::ResultWithin(std::chrono::seconds(30), [&c] {
            std::vector<DecodeJob> jobs;
            for (int i = 0; i < 8; ++i) {
                jobs.push_back({"photo-" + std::to_string(i), 10 + i, 5, {}});
            }
            OrderedDecoder decoder(std::move(jobs), c.threads, c.lookahead,
                                   [](const DecodeJob& job) {
                                       return QImage(job.width, job.height, QImage::Format_RGB32);
                                   });
            std::string widths;
            for (const std::size_t index : c.taken) {
                widths += std::to_string(decoder.take(index).width()) + " ";
            }
            return widths;
        });
        std::string expected;
        for (const std::size_t index : c.taken) {
            expected += std::to_string(10 + index) + " ";
        }
        EXPECT_EQ(result.value_or("never finished"), expected);
    }
}

} // namespace
} // namespace morvel
