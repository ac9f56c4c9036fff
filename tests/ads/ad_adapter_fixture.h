// The two ad network adapters on an "AdManager" object beside a "MusicManager", over the ad
// SDKs in recording mode: every SDK operation an adapter asks for is written down, and the test
// reports the SDK's events itself, the way the SDK would at the start of a frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/services/temp_folder.h"
#include "ads/ad_manager.h"
#include "app/messages.h"
#include "audio/music_manager.h"
#include "platform/ads/ad_system.h"
#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"

class AdAdapterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Settings::reset();
        platform::DataFolder::setOverride(data.path());
        platform::AdSystem::recordForTesting(&sdk);
        auto& musicObject = engine.createObject("MusicManager");
        music = &musicObject.add<platform::AudioSource>(platform::AudioClip::silent("music", 600));
        music->loop = true;
        musicManager = &musicObject.add<audio::MusicManager>();
        music->play();
        for (const char* name :
             {app::msg::ADMOBINTERSTITIALSHOWN, app::msg::SUPERAWESOMEINTERSTITIALSHOWN,
              app::msg::SUPERAWESOMEVIDEOSHOWN})
            platform::Bus::addListener(
                name, platform::MessageHandler::owned(this, [this](const platform::Message& m) {
                    messages.push_back(m.name + " " + platform::describe(m.data));
                }));
    }
    void TearDown() override {
        platform::AdSystem::recordForTesting(nullptr);
        platform::DataFolder::setOverride({});
        platform::Settings::reset();
    }

    // What the SDK was asked since the last call, and forget it.
    std::vector<std::string> asked() {
        auto out = sdk;
        sdk.clear();
        return out;
    }
    int askedCount(const std::string& call) const {
        return static_cast<int>(std::count(sdk.begin(), sdk.end(), call));
    }

    testing_support::TempFolder data;
    platform::Engine engine;
    platform::Log::Capture log;
    std::vector<std::string> sdk;
    std::vector<std::string> messages;
    platform::AudioSource* music = nullptr;
    audio::MusicManager* musicManager = nullptr;
};
