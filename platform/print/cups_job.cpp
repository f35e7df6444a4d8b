#include "platform/print/cups_job.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Where Qt's print dialog keeps the options of the printer properties and the job options, as
// name, value, name, value.
constexpr auto dialog_options_key = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A printer's name may carry an instance of the user's lpoptions ("queue/instance"): the print
// system knows the queue, and the instance is a set of options for it.
struct destination {
  std::string queue, instance;
};

destination destination_of(const QString& printer_name) {
  return {printer_name.section(QLatin1Char('/'), 0, 0).toLocal8Bit().toStdString(),
          printer_name.section(QLatin1Char('/'), 1).toLocal8Bit().toStdString()};
}

// The printer as the print system and the lpoptions describe it; null when it is unknown.
cups_dest_t* named_dest(const destination& d) {
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, d.queue.c_str(),
                          d.instance.empty() ? nullptr : d.instance.c_str());
}

// The print system describes a printer among its options too (its state, its markers, where it
// is); those are no options of a job.
bool is_job_option(std::string_view name) {
  return !name.starts_with("printer-") && !name.starts_with("marker-") && name != "device-uri";
}

bool sent(http_status_t status) {
  return status == HTTP_STATUS_CONTINUE;
}

}  // namespace

bool queue_accepts_jobs(const QString& printer_name) {
  cups_dest_t* dest = named_dest(destination_of(printer_name));
  if (dest == nullptr) return false;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool accepts = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  cupsFreeDests(1, dest);
  return accepts;
}

job_options print_job_options(const QPrinter& printer) {
  job_options options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toStdString());
  if (printer.copyCount() > 1) {
    options.emplace_back("copies", std::to_string(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  const bool landscape = layout.orientation() == QPageLayout::Landscape;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (landscape) options.emplace_back("orientation-requested", "4");
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    options.emplace_back("page-ranges",
                         std::to_string(printer.fromPage()) + "-" +
                             std::to_string(std::max(printer.fromPage(), printer.toPage())));
  const QStringList chosen =
      const_cast<QPrinter&>(printer).printEngine()->property(dialog_options_key).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
  return options;
}

bool send_pdf_job(const QPrinter& printer, std::string_view pdf) {
  const destination d = destination_of(printer.printerName());
  const std::string& queue = d.queue;
  const std::string title = printer.docName().toStdString();
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : print_job_options(printer))
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  // What the dialog did not choose comes from the printer's lpoptions, an instance's included.
  if (cups_dest_t* dest = named_dest(d)) {
    for (int i = 0; i < dest->num_options; ++i) {
      const cups_option_t& option = dest->options[i];
      if (is_job_option(option.name) && cupsGetOption(option.name, count, options) == nullptr)
        count = cupsAddOption(option.name, option.value, count, &options);
    }
    cupsFreeDests(1, dest);
  }
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job <= 0) return false;

  constexpr size_t chunk = 64 * 1024;
  bool whole = sent(
      cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1));
  for (size_t at = 0; whole && at < pdf.size(); at += chunk)
    whole = sent(
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + at, std::min(chunk, pdf.size() - at)));
  // The document is only complete once the print system has answered its end.
  const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
  whole = whole && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!whole) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
  return whole;
}
