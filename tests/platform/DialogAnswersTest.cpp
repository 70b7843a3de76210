// Dialogs asked through the front functions: answers an input script queued come first, in
// order and by kind; with none, the headless services cancel and remember what was asked.

#include <gtest/gtest.h>

#include "platform/UiServices.h"

using platform::Answer;
using platform::DialogAnswer;

namespace {

class DialogAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearDialogAnswers();
        platform::SetUiServices(&headless_);
    }
    void TearDown() override
    {
        platform::SetUiServices(nullptr);
        platform::ClearDialogAnswers();
    }

    platform::HeadlessUiServices headless_;
    platform::FileDialogRequest request_{
        "Select Scene to Load", {{"Scene file (*.xml)", "*.*"}}, "Data/Scenes", "*.xml", ".xml"};
};

TEST_F(DialogAnswers, QueuedAnswersAreTakenInOrderByTheDialogOfTheirKind)
{
    platform::QueueDialogAnswer({DialogAnswer::Kind::Open, "a.xml", Answer::Cancel});
    platform::QueueDialogAnswer({DialogAnswer::Kind::Confirm, "", Answer::No});
    platform::QueueDialogAnswer({DialogAnswer::Kind::Save, "b.xml", Answer::Cancel});

    // A question while an open answer is at the front is asked for real (and cancelled here).
    EXPECT_EQ(platform::AskQuestion("Save changes?", "Scene"), Answer::Cancel);
    EXPECT_EQ(platform::OpenFileDialog(request_), std::optional<std::string>("a.xml"));
    EXPECT_EQ(platform::SaveFileDialog(request_), std::nullopt);
    EXPECT_EQ(platform::AskQuestion("Save changes?", "Scene"), Answer::No);
    EXPECT_EQ(platform::SaveFileDialog(request_), std::optional<std::string>("b.xml"));
    EXPECT_EQ(platform::QueuedDialogAnswerCount(), 0u);

    EXPECT_EQ(headless_.Questions(),
              (std::vector<std::string>{"confirm: Save changes?", "save: Select Scene to Load"}));
}

TEST_F(DialogAnswers, WithNothingQueuedHeadlessDialogsCancel)
{
    EXPECT_EQ(platform::OpenFileDialog(request_), std::nullopt);
    EXPECT_EQ(platform::SaveFileDialog(request_), std::nullopt);
    EXPECT_EQ(platform::AskQuestion("Replace?", "Export"), Answer::Cancel);
    EXPECT_EQ(headless_.Questions().size(), 3u);
}

}  // namespace
