// The record types of an Excel 8.0 (BIFF8) Workbook stream that our writer and reader know,
// and the largest record data a stream may hold. Each record is a 16-bit type, a 16-bit
// length and that many bytes of data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::ado::filedb {

constexpr std::size_t kBiffMaxRecordData = 8224;

enum BiffRecord : std::uint16_t {
    kBiffBof = 0x0809,
    kBiffEof = 0x000A,
    kBiffCodePage = 0x0042,
    kBiffWindow1 = 0x003D,
    kBiffDateMode = 0x0022,
    kBiffFilePass = 0x002F,
    kBiffFont = 0x0031,
    kBiffFormat = 0x041E,
    kBiffXf = 0x00E0,
    kBiffStyle = 0x0293,
    kBiffBoundSheet = 0x0085,
    kBiffSst = 0x00FC,
    kBiffExtSst = 0x00FF,
    kBiffContinue = 0x003C,
    kBiffDimensions = 0x0200,
    kBiffNumber = 0x0203,
    kBiffRk = 0x027E,
    kBiffMulRk = 0x00BD,
    kBiffLabel = 0x0204,
    kBiffRString = 0x00D6,
    kBiffLabelSst = 0x00FD,
    kBiffBoolErr = 0x0205,
    kBiffFormula = 0x0006,
    kBiffString = 0x0207,
    kBiffWindow2 = 0x023E,
    kBiffIndex = 0x020B,
    kBiffDbCell = 0x00D7,
    kBiffRow = 0x0208,
    kBiffBlank = 0x0201,
    kBiffMulBlank = 0x00BE,
    kBiffArray = 0x0221,
    kBiffShrFmla = 0x04BC,
    kBiffTable = 0x0236,
};

}  // namespace quorvane::ado::filedb
