// A fixture for running whole sections against real databases: a test home with its log, a
// recording observer, known message texts ("M" + number), and makers of the data sources a
// section reads and writes (Firebird databases, Text and dBase folders, SQLite files).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingObserver.h"
#include "data/ib/IbTestDatabase.h"
#include "engine/Section.h"
#include "support/TestHome.h"

namespace quorvane::test {

// The rows of the test table PEOPLE: ID, NAME, AMOUNT (null in row 2), BORN (null in row 2).
struct PeopleRow {
    int id;
    std::string name;
    std::string amount;  // empty for null
    std::string born;    // empty for null
};
const std::vector<PeopleRow>& People();

// One row as read back from a target: "ID|NAME|AMOUNT" with the amount as a number or "null".
using RowTexts = std::vector<std::string>;
RowTexts ExpectedPeople();

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A section named "S" made of these INI lines.
    std::shared_ptr<TSection> MakeSection(const std::vector<std::string>& lines);
    // Every log line written so far, without the time prefix.
    std::vector<std::string> Log() const { return home_->LogTexts(); }
    std::vector<std::string> Events() const { return observer_.Events(); }

    // Data sources, each in its own temporary folder; each returns the path to configure.
    std::string FirebirdPeople(bool withRows);  // a database with table PEOPLE
    std::string TextPeople(bool withRows);      // a folder with people.csv
    // A folder with an empty people.dbf in a code page as shapelib names it.
    std::string DbasePeople(const std::string& codePage = "UTF-8");
    std::string SqlitePeople(bool withRows);  // a SQLite file with table people

    // Reads table PEOPLE (ID order) back from a Firebird database or through a connection
    // string on the ADO side.
    RowTexts ReadFirebird(const std::string& path, const std::string& table = "PEOPLE");
    RowTexts ReadAdo(const std::string& connectionString, const std::string& table);

    std::unique_ptr<TestHome> home_;
    RecordingObserver observer_;
    std::vector<std::unique_ptr<ib::test::IbTestDatabase>> firebird_;
    std::vector<std::unique_ptr<TempDir>> folders_;
};

}  // namespace quorvane::test
