// What a transaction on an ADO side is begun for: the statements it will hold.
#pragma once

namespace quorvane::ado {

// A transaction of one statement holds exactly one execution, then a commit, or a rollback after
// that statement failed or changed no row. A provider whose statements change only the rows they
// count may run it as the statement alone, committed as the statement completes (which spares a
// database that commits each row two statements per row); its rollback then has nothing left to
// undo.
enum class TransactionSpan { Statements, OneStatement };

}  // namespace quorvane::ado
