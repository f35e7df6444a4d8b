// Normalisation, operand count and evaluation of question texts.
#include "generation/question_text.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "commands/platform_commands.h"
#include "generation/operator_occurrences.h"

namespace {

// Operator indices in the order the two-operand evaluation tries them.
enum operator_index { op_add = 0, op_sub = 1, op_mul = 2, op_div = 3 };

constexpr size_t operator_length(int op) {
  return op >= op_mul ? 2 : 1;
}

int operator_index_of(std::string_view op) {
  if (op == "+") return op_add;
  if (op == "-") return op_sub;
  return op == "×" ? op_mul : op_div;
}

// The operator occurrences of a (sub-)text, signs excluded.
struct operator_scan {
  int32_t count[4] = {0, 0, 0, 0};
  size_t first[4] = {0, 0, 0, 0};
  size_t last[4] = {0, 0, 0, 0};
  int32_t total() const { return count[0] + count[1] + count[2] + count[3]; }
};

// Scans [begin, end) as a text of its own, so that a "-" at its start is a sign.
operator_scan scan_operators(std::string_view text, size_t begin, size_t end) {
  operator_scan scan;
  for_each_operator_occurrence(text.substr(begin, end - begin),
                               [&scan, begin](size_t position, std::string_view text_of_op) {
                                 const int op = operator_index_of(text_of_op);
                                 if (scan.count[op] == 0) scan.first[op] = begin + position;
                                 scan.last[op] = begin + position;
                                 ++scan.count[op];
                               });
  return scan;
}

double read_operand(std::string_view text, size_t begin, size_t end) {
  return static_cast<double>(cmd_to_integer(text.substr(begin, end - begin)));
}

// IEEE quotient spelt out, so that a zero divisor is defined behaviour everywhere.
double divide(double x, double y) {
  if (y != 0) return x / y;
  if (x > 0) return std::numeric_limits<double>::infinity();
  if (x < 0) return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<double>::quiet_NaN();
}

double combine(int op, double x, double y) {
  switch (op) {
    case op_add:
      return x + y;
    case op_sub:
      return x - y;
    case op_mul:
      return x * y;
    default:
      return divide(x, y);
  }
}

// The two-operand evaluation of [begin, end), in double; false when it has no operator.
bool evaluate_two_operands(std::string_view text, size_t begin, size_t end, double& value) {
  const operator_scan scan = scan_operators(text, begin, end);
  for (int op = op_add; op <= op_div; ++op) {
    if (scan.count[op] == 0) continue;
    const double left = read_operand(text, begin, scan.first[op]);
    const double right = read_operand(text, scan.last[op] + operator_length(op), end);
    value = combine(op, left, right);
    return true;
  }
  return false;
}

// The first operation on [begin, end), combined with the operand on [operand_begin,
// operand_end); operand_first puts that operand on the left of the second operation.
float finish(std::string_view text, size_t begin, size_t end, int second_op, size_t operand_begin,
             size_t operand_end, bool operand_first) {
  double v = 0;
  if (!evaluate_two_operands(text, begin, end, v)) return -1.0f;
  const double operand = read_operand(text, operand_begin, operand_end);
  const double result =
      operand_first ? combine(second_op, operand, v) : combine(second_op, v, operand);
  return static_cast<float>(result);
}

// Cases D and E: exactly one "×" (or "÷", as high_op) with a "+" or "-" beside it.
float evaluate_one_high_operator(std::string_view text, const operator_scan& scan, int high_op) {
  const size_t end = text.size();
  for (int low_op : {op_add, op_sub}) {
    if (scan.count[low_op] == 0) continue;
    const size_t low = scan.first[low_op];
    if (low < scan.first[high_op]) {
      // a+b×c, a-b×c: the operation after the low operator first.
      return finish(text, low + 1, end, low_op, 0, low, true);
    }
    // a×b+c, a×b-c: the operation before the low operator first.
    return finish(text, 0, low, low_op, low + 1, end, false);
  }
  return -1.0f;
}

float evaluate_three_operands(std::string_view text) {
  const operator_scan scan = scan_operators(text, 0, text.size());
  const size_t end = text.size();
  const int high_first[4] = {op_mul, op_div, op_add, op_sub};

  // A: an operator occurs twice; the first of ×, ÷, +, - that occurs decides.
  if (std::any_of(std::begin(scan.count), std::end(scan.count),
                  [](int32_t count) { return count == 2; })) {
    for (int op : high_first) {
      if (scan.count[op] == 0) continue;
      const size_t first = scan.first[op];
      const size_t last = scan.last[op];
      if (op == op_add) return finish(text, first + 1, end, op, 0, first, false);
      return finish(text, 0, last, op, last + operator_length(op), end, false);
    }
  }
  // B and C: two operators of the same rank, taken from left to right.
  for (const auto& [one, other] : {std::pair{op_mul, op_div}, std::pair{op_add, op_sub}}) {
    if (scan.count[one] != 1 || scan.count[other] != 1) continue;
    const int second = scan.first[one] > scan.first[other] ? one : other;
    const size_t at = scan.first[second];
    return finish(text, 0, at, second, at + operator_length(second), end, false);
  }
  if (scan.count[op_mul] == 1) return evaluate_one_high_operator(text, scan, op_mul);
  if (scan.count[op_div] == 1) return evaluate_one_high_operator(text, scan, op_div);
  return -1.0f;
}

}  // namespace

// "=" and " " are single bytes that never occur inside a multi-byte character, so
// removing the bytes removes exactly the characters.
void normalise_question_text(std::string& question) {
  std::erase(question, '=');
  std::erase(question, ' ');
}

int32_t normalise_and_count_operands(std::string& question) {
  normalise_question_text(question);
  return scan_operators(question, 0, question.size()).total() + 1;
}

float evaluate_question(std::string& question, int32_t operand_count) {
  normalise_question_text(question);
  if (operand_count == 2) {
    double value = 0;
    if (!evaluate_two_operands(question, 0, question.size(), value)) return -1.0f;
    return static_cast<float>(value);
  }
  if (operand_count == 3) return evaluate_three_operands(question);
  return -1.0f;
}
