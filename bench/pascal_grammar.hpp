// A grammar of a Pascal-like language for the parser-generation benchmarks: programs with
// label, constant, type, variable and routine declarations, the structured statements,
// expressions over four precedence levels, and an identifier-kind nonterminal wherever the
// language says which kind of name stands there. Like the language's own reference grammar
// it is far from SLL(k): a name followed by "^" or "[" is a variable, a function call or a
// bound, and "if ... then ... else" dangles.
#pragma once

#include <sstream>

#include "bench/lr_grammars.hpp"

namespace bench_grammars {

// One nonterminal a line, "Name -> alternative | alternative"; a symbol that begins with an
// upper-case letter is a nonterminal, any other a token kind; an alternative may be empty.
inline parsers::grammar grammar_of(const std::string& text) {
  // Productions are pushed in the order they are written: line by line, and within a line the
  // alternatives from left to right.
  std::vector<parsers::production> rules;
  // Each line is split on whitespace. Lines with no words, such as the one right after R"( and the
  // one before )", are skipped.
  std::istringstream lines(text);
  std::string line;
  std::string start;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string left, arrow, word;
    // A line of only whitespace fails this read and adds no rule.
    if (!(words >> left)) continue;
    // The second word is taken as the arrow and discarded unchecked, so any word there is
    // accepted. A line such as "EmptyStatement ->" has nothing after the arrow; the loop below
    // reads nothing, and the push after the loop adds one empty rule.
    words >> arrow;
    // The left side of the first line that has any words becomes the start symbol; later lines
    // never change it.
    if (start.empty()) start = left;
    std::vector<parsers::symbol> right;
    // A "|" with nothing before it gives an empty alternative. For example, "LabelPart -> | label
    // Labels semi" yields LabelPart -> (empty) first, then LabelPart -> label Labels semi.
    while (words >> word) {
      if (word == "|") {
        // rule takes its vector by value, so this call copies right, and clearing it afterwards
        // does not affect the rule just made.
        rules.push_back(rule(left, right));
        right.clear();
      } else {
        // Only the first character decides the class: "Block" becomes a nonterminal, while "semi"
        // and "intnum" become token kinds. A word read by >> is never empty, so word[0] exists,
        // and the cast keeps std::isupper away from negative char values.
        right.push_back(std::isupper(static_cast<unsigned char>(word[0])) ? nt(word) : t(word));
      }
    }
    // The last alternative of a line is pushed here, so a trailing "|" also gives an empty
    // alternative, and every non-blank line adds at least one rule.
    rules.push_back(rule(left, right));
  }
  // The start symbol is rebuilt from the name with nt, in the same way that rule builds every left
  // side.
  return parsers::grammar{nt(start), lib::list<parsers::production>(std::move(rules))};
}

// Every line uses "->" as its arrow. Tokens are lower-case names such as id, semi and lparen, and
// the kind nonterminals (VariableId, FunctionId, BoundId, FieldDesignatorId and others) each
// derive just id.
inline parsers::grammar pascal_like() {
  // The raw string opens with a line break, so its first line is empty and skipped, and Program,
  // on the first non-blank line, becomes the start symbol.
  return grammar_of(R"(
Program -> ProgramHeading semi Block dot
ProgramHeading -> program id | program id lparen ProgramParams rparen
ProgramParams -> IdList
IdList -> id | IdList comma id
Block -> LabelPart ConstPart TypePart VarPart RoutinePart StatementPart
LabelPart -> | label Labels semi
Labels -> Label | Labels comma Label
Label -> intnum
ConstPart -> | const ConstDefs
ConstDefs -> ConstDef semi | ConstDefs ConstDef semi
ConstDef -> id eq Constant
Constant -> SignedNumber | Sign ConstId | ConstId | string
SignedNumber -> UnsignedNumber | Sign UnsignedNumber
UnsignedNumber -> intnum | realnum
Sign -> plus | minus
ConstId -> id
TypePart -> | type TypeDefs
TypeDefs -> TypeDef semi | TypeDefs TypeDef semi
TypeDef -> id eq TypeDenoter
TypeDenoter -> TypeId | NewType
TypeId -> id
NewType -> NewOrdinalType | NewStructuredType | NewPointerType
OrdinalType -> NewOrdinalType | OrdinalTypeId
OrdinalTypeId -> TypeId
NewOrdinalType -> EnumeratedType | SubrangeType
EnumeratedType -> lparen IdList rparen
SubrangeType -> Constant dotdot Constant
NewStructuredType -> UnpackedStructuredType | packed UnpackedStructuredType
UnpackedStructuredType -> ArrayType | RecordType | SetType | FileType
ArrayType -> array lbrack IndexTypes rbrack of ComponentType
IndexTypes -> IndexType | IndexTypes comma IndexType
IndexType -> OrdinalType
ComponentType -> TypeDenoter
RecordType -> record FieldList end
FieldList -> | FixedPart | FixedPart semi | FixedPart semi VariantPart | FixedPart semi VariantPart semi | VariantPart | VariantPart semi
FixedPart -> RecordSection | FixedPart semi RecordSection
RecordSection -> IdList colon TypeDenoter
VariantPart -> case VariantSelector of Variants
VariantSelector -> TagType | TagField colon TagType
TagField -> id
TagType -> OrdinalTypeId
Variants -> Variant | Variants semi Variant
Variant -> CaseConstants colon lparen FieldList rparen
CaseConstants -> CaseConstant | CaseConstants comma CaseConstant
CaseConstant -> Constant
SetType -> set of BaseType
BaseType -> OrdinalType
FileType -> file of ComponentType
NewPointerType -> caret DomainType | at DomainType
DomainType -> TypeId
VarPart -> | var VarDecls
VarDecls -> VarDecl semi | VarDecls VarDecl semi
VarDecl -> IdList colon TypeDenoter
RoutinePart -> | RoutinePart RoutineDecl semi
RoutineDecl -> ProcedureDecl | FunctionDecl
ProcedureDecl -> ProcedureHeading semi Directive | ProcedureIdentification semi Block | ProcedureHeading semi Block
ProcedureHeading -> procedure id | procedure id FormalParams
ProcedureIdentification -> procedure ProcedureId
ProcedureId -> id
Directive -> forward
FunctionDecl -> FunctionHeading semi Directive | FunctionIdentification semi Block | FunctionHeading semi Block
FunctionHeading -> function id colon ResultType | function id FormalParams colon ResultType
FunctionIdentification -> function FunctionId
FunctionId -> id
ResultType -> TypeId
FormalParams -> lparen FormalSections rparen
FormalSections -> FormalSection | FormalSections semi FormalSection
FormalSection -> ValueParamSpec | VariableParamSpec | ProceduralParamSpec | FunctionalParamSpec | ConformantArraySpec
ValueParamSpec -> IdList colon TypeId
VariableParamSpec -> var IdList colon TypeId
ProceduralParamSpec -> ProcedureHeading
FunctionalParamSpec -> FunctionHeading
ConformantArraySpec -> ValueConformantArraySpec | VariableConformantArraySpec
ValueConformantArraySpec -> IdList colon ConformantArraySchema
VariableConformantArraySpec -> var IdList colon ConformantArraySchema
ConformantArraySchema -> PackedConformantArraySchema | UnpackedConformantArraySchema
PackedConformantArraySchema -> packed array lbrack IndexTypeSpec rbrack of TypeId
UnpackedConformantArraySchema -> array lbrack IndexTypeSpecs rbrack of TypeId | array lbrack IndexTypeSpecs rbrack of ConformantArraySchema
IndexTypeSpecs -> IndexTypeSpec | IndexTypeSpecs semi IndexTypeSpec
IndexTypeSpec -> id dotdot id colon OrdinalTypeId
StatementPart -> CompoundStatement
CompoundStatement -> begin StatementSequence end
StatementSequence -> Statement | StatementSequence semi Statement
Statement -> SimpleStatement | Label colon SimpleStatement | StructuredStatement | Label colon StructuredStatement
SimpleStatement -> EmptyStatement | AssignmentStatement | ProcedureStatement | GotoStatement
EmptyStatement ->
AssignmentStatement -> VariableAccess assign Expression | FunctionId assign Expression
ProcedureStatement -> ProcedureId | ProcedureId ActualParams | ProcedureId WriteParams
GotoStatement -> goto Label
StructuredStatement -> CompoundStatement | ConditionalStatement | RepetitiveStatement | WithStatement
ConditionalStatement -> IfStatement | CaseStatement
IfStatement -> if BooleanExpression then Statement | if BooleanExpression then Statement ElsePart
ElsePart -> else Statement
CaseStatement -> case CaseIndex of CaseElements end | case CaseIndex of CaseElements semi end | case CaseIndex of CaseElements otherwise StatementSequence end
CaseIndex -> Expression
CaseElements -> CaseElement | CaseElements semi CaseElement
CaseElement -> CaseConstants colon Statement
RepetitiveStatement -> RepeatStatement | WhileStatement | ForStatement
RepeatStatement -> repeat StatementSequence until BooleanExpression
WhileStatement -> while BooleanExpression do Statement
ForStatement -> for ControlVariable assign InitialValue to FinalValue do Statement | for ControlVariable assign InitialValue downto FinalValue do Statement
ControlVariable -> EntireVariable
InitialValue -> Expression
FinalValue -> Expression
WithStatement -> with RecordVariables do Statement
RecordVariables -> RecordVariable | RecordVariables comma RecordVariable
RecordVariable -> VariableAccess
BooleanExpression -> Expression
VariableAccess -> EntireVariable | ComponentVariable | IdentifiedVariable | BufferVariable
EntireVariable -> VariableId
VariableId -> id
ComponentVariable -> IndexedVariable | FieldDesignator
IndexedVariable -> ArrayVariable lbrack IndexExpressions rbrack
ArrayVariable -> VariableAccess
IndexExpressions -> IndexExpression | IndexExpressions comma IndexExpression
IndexExpression -> Expression
FieldDesignator -> RecordVariable dot FieldSpecifier | FieldDesignatorId
FieldSpecifier -> FieldId
FieldId -> id
FieldDesignatorId -> id
IdentifiedVariable -> PointerVariable caret | PointerVariable at
PointerVariable -> VariableAccess
BufferVariable -> FileVariable caret
FileVariable -> VariableAccess
Expression -> SimpleExpression | SimpleExpression RelationalOperator SimpleExpression
SimpleExpression -> Term | Sign Term | SimpleExpression AddingOperator Term
Term -> Factor | Term MultiplyingOperator Factor
Factor -> VariableAccess | UnsignedConstant | FunctionDesignator | SetConstructor | lparen Expression rparen | not Factor | BoundId
BoundId -> id
UnsignedConstant -> UnsignedNumber | string | ConstId | nil
FunctionDesignator -> FunctionId | FunctionId ActualParams
ActualParams -> lparen ActualParamList rparen
ActualParamList -> ActualParam | ActualParamList comma ActualParam
ActualParam -> Expression | VariableAccess | ProcedureId | FunctionId
WriteParams -> lparen WriteParamList rparen
WriteParamList -> WriteParam | WriteParamList comma WriteParam
WriteParam -> Expression | Expression colon Expression | Expression colon Expression colon Expression
SetConstructor -> lbrack rbrack | lbrack MemberDesignators rbrack
MemberDesignators -> MemberDesignator | MemberDesignators comma MemberDesignator
MemberDesignator -> Expression | Expression dotdot Expression
RelationalOperator -> eq | ne | lt | le | gt | ge | in
AddingOperator -> plus | minus | or
MultiplyingOperator -> star | slash | div | mod | and
)");
}

}  // namespace bench_grammars
