#pragma once

#include "demo_server.h"

// Shared by the voucher and settings routes of the demo: the branch records with their bill numbering.
//
// data["branches"]   {id, name, mobile, billHeading1..5, pageHeading, saleOrderHeading, pageFooter, pageFooter2,
//                     upiId, upiName, <kind>NumberPre/Show/Post for sale, order, return, purchase, debitNote,
//                     bankId, voucherColor}   ("name" and "mobile" are what sign-in reads)
namespace demosales {

// Gives every branch its numbering and the other settings keys, once; adds a second branch.
void ensureBranches(DemoJson &data);
DemoJson *branch(DemoJson &data, qint64 id);

// The next bill number of a voucher kind in a branch ("S-" 6 "" -> "S-6"), counting on.
std::string takeBillNumber(DemoJson &data, qint64 branchId, const std::string &voucherType);

} // namespace demosales
