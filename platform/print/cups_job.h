// Print jobs handed to the print system through libcups.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPrinter;
class QString;

// Whether the print system's queue of a printer (a queue, or a queue and an instance of the
// lpoptions as "queue/instance") takes jobs: a queue that refuses them is still listed.
bool queue_accepts_jobs(const QString& printer_name);

// The job options of what the print dialog chose on the printer: the paper, copies and their
// collation, both sides, the turned page, a page range, and the options of its printer
// properties and job options, which come last and win.
using job_options = std::vector<std::pair<std::string, std::string>>;
job_options print_job_options(const QPrinter& printer);

// Sends a PDF document as one job on the printer's queue, named after its document and with
// its options; what they leave open comes from the printer's lpoptions (an instance's own
// options for "queue/instance"). False when the print system did not take the whole document; a job
// that it had begun is then cancelled.
bool send_pdf_job(const QPrinter& printer, std::string_view pdf);
