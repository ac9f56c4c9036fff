/*
 * Checks that messages sent by name reach their listeners during the send itself, and that changes
 * to the listener list take effect at once, even in the middle of a delivery. Listeners write what
 * they hear into lists, so both the content and the order can be compared. The Bus is called
 * through static functions, with a fresh Engine alive around each of its tests. The last test
 * covers Event, a separate list of subscribers that needs no engine and carries no data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

// Has two handlers so that a test can register the same instance twice under different methods. An
// entry from onMessage reads like "X:float 2.5"; one from other leaves the data out.
struct Listener {
    std::vector<std::string> heard;
    void onMessage(const Message& m) { heard.push_back(m.name + ":" + describe(m.data)); }
    void other(const Message& m) { heard.push_back("other:" + m.name); }
};

class BusTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(BusTest, MessageWithoutListenerIsDropped) {
    Log::Capture log;
    Bus::send(nullptr, "ADMOBINTERSTITIALSHOWN", 1);
    // A message that nobody hears leaves no warning behind while tracing is off.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BusTest, RegistrationHearsTheNextSendAtOnce) {
    Listener l;
    Bus::addListener("CORRECTANSWER", MessageHandler::of(&l, &Listener::onMessage));
    Bus::send(nullptr, "CORRECTANSWER", 1);
    ASSERT_EQ(l.heard.size(), 1u);
    EXPECT_EQ(l.heard[0], "CORRECTANSWER:int 1");
}

// A handler is matched by its instance and method together, so one built afresh can remove an
// earlier one. Of the three registered here, only a with onMessage goes; b with the same method
// and a with the other method still hear the send.
TEST_F(BusTest, RemovalWithNewHandlerOfSameInstanceAndMethod) {
    Listener a, b;
    Bus::addListener("X", MessageHandler::of(&a, &Listener::onMessage));
    Bus::addListener("X", MessageHandler::of(&b, &Listener::onMessage));
    Bus::addListener("X", MessageHandler::of(&a, &Listener::other));
    Bus::removeListener("X", MessageHandler::of(&a, &Listener::onMessage));
    Bus::removeListener("X", MessageHandler::of(&a, &Listener::onMessage));  // not there: no-op
    Bus::removeListener("NOPE", MessageHandler::of(&a, &Listener::onMessage));
    Bus::send(nullptr, "X", 2.5f);
    EXPECT_EQ(a.heard, std::vector<std::string>{"other:X"});
    EXPECT_EQ(b.heard, std::vector<std::string>{"X:float 2.5"});
}

TEST_F(BusTest, NestedSendIsDeliveredBeforeTheOuterSendReturns) {
    std::vector<std::string> order;
    // Only the address is used, as the owner of both handlers; the number itself is never read.
    int owner = 0;
    Bus::addListener("PARENTGATE", MessageHandler::owned(&owner, [&](const Message& m) {
                         order.push_back("gate " + m.asString());
                         // This handler runs to its end before the line below it, which is why
                         // "return likeus" stands between "gate LIKEUS" and "gate done".
                         Bus::send(nullptr, "PARENTGATERETURN", std::string("likeus"));
                         order.push_back("gate done");
                     }));
    Bus::addListener(
        "PARENTGATERETURN",
        MessageHandler::owned(
            &owner, [&](const Message& m) { order.push_back("return " + m.asString()); }, 1));
    Bus::send(nullptr, "PARENTGATE", std::string("LIKEUS"));
    order.push_back("sent");
    std::vector<std::string> expected{"gate LIKEUS", "return likeus", "gate done", "sent"};
    EXPECT_EQ(order, expected);
}

// The remover is registered first and so runs first. Delivery must notice the removal before it
// comes to late; walking an unchecked copy of the list would still call it.
TEST_F(BusTest, ListenerRemovedDuringDeliveryIsNotCalledAfterwards) {
    Listener late;
    int owner = 0;
    Bus::addListener("X", MessageHandler::owned(&owner, [&](const Message&) {
                         Bus::removeListener("X", MessageHandler::of(&late, &Listener::onMessage));
                     }));
    Bus::addListener("X", MessageHandler::of(&late, &Listener::onMessage));
    Bus::send(nullptr, "X");
    EXPECT_TRUE(late.heard.empty());
}

TEST_F(BusTest, TraceLinesDescribeEveryKindOfData) {
    Log::setTracing(true);
    Log::Capture log;
    Bus::send(nullptr, "QUESTIONOVER", 1.0f);
    Bus::send(nullptr, "OnParticle", Vec3{1.5f, -2, 0});
    Bus::send(nullptr, "OnNetWorkCheck", true);
    Bus::send(nullptr, "PARENTGATE", std::string("RATING"));
    Bus::send(nullptr, "RATEUSPOPUP");
    // Tracing is a global switch, so it is turned off before the check and does not carry over
    // into later tests.
    Log::setTracing(false);
    std::vector<std::string> expected{"msg QUESTIONOVER float 1", "msg OnParticle vec3 1.5 -2 0",
                                      "msg OnNetWorkCheck bool true",
                                      "msg PARENTGATE string RATING", "msg RATEUSPOPUP none"};
    EXPECT_EQ(log.lines(), expected);
}

struct Counter {
    int n = 0;
    void hit() { ++n; }
};

TEST(EventTest, SubscribeOnceRaiseUnsubscribe) {
    Event ev;
    ev.raise();  // empty: nothing happens
    Counter a, b;
    ev.subscribe(&a, &Counter::hit);
    // The same pair again adds nothing: one raise brings a.n to 1, not 2, and a single unsubscribe
    // is enough to remove it. b hears both later raises and ends at 2.
    ev.subscribe(&a, &Counter::hit);
    ev.subscribe(&b, &Counter::hit);
    EXPECT_TRUE(ev.hasSubscribers());
    ev.raise();
    ev.unsubscribe(&a, &Counter::hit);
    ev.raise();
    EXPECT_EQ(a.n, 1);
    EXPECT_EQ(b.n, 2);
    ev.unsubscribe(&b, &Counter::hit);
    EXPECT_FALSE(ev.hasSubscribers());
}

}  // namespace
