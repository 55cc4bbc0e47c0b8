// What a transaction on an ADO side is begun for: the statements it will hold.
#pragma once

namespace quorvane::ado {

// A transaction of one statement holds exactly one execution, then a commit, or a rollback after
// that statement failed or changed no row. A provider whose statements change only the rows they
// count may run it as the statement alone, committed as the statement completes (which spares a
// database that commits each row two statements per row); its rollback then has nothing left to
// undo.
//
// A batch holds many executions of one statement, committed together. A provider may hold their
// rows back and write them as late as the commit (PostgreSQL's COPY), so that the error of any of
// them may be raised by a later execution or by the commit, and the statement counts each of its
// executions as one row. Whoever begins a batch keeps its rows, to write them again one statement
// at a time when it fails.
enum class TransactionSpan { Statements, OneStatement, Batch };

}  // namespace quorvane::ado
