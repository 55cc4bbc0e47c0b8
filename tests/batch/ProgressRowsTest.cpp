// The rows' captions as a terminal shows them: a line per change, each over the status line,
// the fixed texts byte for byte whatever the language file.
#include "batch/ProgressRows.h"

#include <gtest/gtest.h>

#include "i18n/LanguageChoice.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"

namespace quorvane {
namespace {

class CaptionEchoTest : public ::testing::TestWithParam<Language> {
  protected:
    void TearDown() override {
        FreeLanguageFile();
        ResetMessageTable();
    }
};

TEST_P(CaptionEchoTest, PrintsEachCaptionChangeAsItStands) {
    SetLanguageFile("", BuiltInLanguage(GetParam()));
    CaptionEcho echo;
    testing::internal::CaptureStdout();
    echo.RowsListed({{"S1", "S1: Ожидание"}, {"S2", "S2: Ожидание"}});
    echo.SectionStarted(0);
    echo.RowCount(0, 3, false);
    echo.StateChanged(0, RunState::TransferEnded);
    echo.SectionStarted(1);
    echo.RowCount(1, 0, true);
    echo.StateChanged(1, RunState::StepFailed);
    echo.SectionStarted(7);  // no such row
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\x1b[KS1: Ожидание\n\x1b[KS2: Ожидание\n"
              "\x1b[KS1:  Конвертация началась ...\n\x1b[KS1:  Ok!!! Обработано  3\n"
              "\x1b[KS1:  Stop\n"
              "\x1b[KS2:  Конвертация началась ...\n\x1b[KS2:  Error !!! Обработано  0\n"
              "\x1b[KS2:  Error ...\n");
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionEchoTest,
                         ::testing::Values(Language::Russian, Language::English),
                         [](const ::testing::TestParamInfo<Language>& param) {
                             return param.param == Language::Russian ? "Russian" : "English";
                         });

}  // namespace
}  // namespace quorvane
