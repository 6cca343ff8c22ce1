Module --> "MODULE" ident "[;]" ImportPart DeclSeq ModuleBody "END" ident "[.]" .
ModuleBody --> "BEGIN" StatSeq .
ModuleBody --> .
ImportPart --> "IMPORT" ImportList "[;]" .
ImportPart --> .
ImportList --> Import .
ImportList --> ImportList "," Import .
Import --> ident .
Import --> ident ":=" ident .
DeclSeq --> ConstPart TypePart VarPart ProcDecls .
ConstPart --> "CONST" ConstDecls .
ConstPart --> .
ConstDecls --> ConstDecl "[;]" .
ConstDecls --> ConstDecls ConstDecl "[;]" .
ConstDecl --> IdentDef "=" ConstExpr .
ConstExpr --> Expr .
TypePart --> "TYPE" TypeDecls .
TypePart --> .
TypeDecls --> TypeDecl "[;]" .
TypeDecls --> TypeDecls TypeDecl "[;]" .
TypeDecl --> IdentDef "=" StrucType .
TypeDecl --> IdentDef "=" QualIdent .
VarPart --> "VAR" VarDecls .
VarPart --> .
VarDecls --> VarDecl "[;]" .
VarDecls --> VarDecls VarDecl "[;]" .
VarDecl --> IdentList ":" Type .
ProcDecls --> ProcDecls ProcDecl "[;]" .
ProcDecls --> .
IdentDef --> ident .
IdentDef --> ident "[*]" .
IdentList --> IdentDef .
IdentList --> IdentList "," IdentDef .
QualIdent --> ident .
QualIdent --> ident "[.]" ident .
Type --> QualIdent .
Type --> StrucType .
StrucType --> ArrayType .
StrucType --> RecordType .
StrucType --> PointerType .
StrucType --> ProcType .
ArrayType --> "ARRAY" Lengths "OF" Type .
Lengths --> Length .
Lengths --> Lengths "," Length .
Length --> ConstExpr .
RecordType --> "RECORD" BaseType FieldListSeq "END" .
BaseType --> "[(]" QualIdent "[)]" .
BaseType --> .
FieldListSeq --> FieldList .
FieldListSeq --> FieldListSeq "[;]" FieldList .
FieldList --> IdentList ":" Type .
FieldList --> .
PointerType --> "POINTER" "TO" Type .
ProcType --> "PROCEDURE" FormalPars .
ProcType --> "PROCEDURE" .
ProcDecl --> ProcHead "[;]" ProcBody ident .
ProcHead --> "PROCEDURE" IdentDef FormalPars .
ProcHead --> "PROCEDURE" IdentDef .
ProcBody --> DeclSeq BodyStats ReturnPart "END" .
BodyStats --> "BEGIN" StatSeq .
BodyStats --> .
ReturnPart --> "RETURN" Expr .
ReturnPart --> .
FormalPars --> "[(]" "[)]" ResultType .
FormalPars --> "[(]" FPSections "[)]" ResultType .
ResultType --> ":" QualIdent .
ResultType --> .
FPSections --> FPSection .
FPSections --> FPSections "[;]" FPSection .
FPSection --> ParKind Names ":" FormalType .
ParKind --> "VAR" .
ParKind --> .
Names --> ident .
Names --> Names "," ident .
FormalType --> OpenArrays QualIdent .
OpenArrays --> OpenArrays "ARRAY" "OF" .
OpenArrays --> .
StatSeq --> Stat .
StatSeq --> StatSeq "[;]" Stat .
Stat --> Assignment .
Stat --> ProcCall .
Stat --> IfStat .
Stat --> CaseStat .
Stat --> WhileStat .
Stat --> RepeatStat .
Stat --> ForStat .
Stat --> LoopStat .
Stat --> "EXIT" .
Stat --> .
Assignment --> Designator ":=" Expr .
ProcCall --> Designator .
ProcCall --> Designator ActualPars .
IfStat --> "IF" Expr "THEN" StatSeq ElsifParts ElsePart "END" .
ElsifParts --> ElsifParts "ELSIF" Expr "THEN" StatSeq .
ElsifParts --> .
ElsePart --> "ELSE" StatSeq .
ElsePart --> .
CaseStat --> "CASE" Expr "OF" Cases ElsePart "END" .
Cases --> Case .
Cases --> Cases "[|]" Case .
Case --> LabelList ":" StatSeq .
Case --> .
LabelList --> Label .
LabelList --> LabelList "," Label .
Label --> integer .
Label --> string .
Label --> QualIdent .
WhileStat --> "WHILE" Expr "DO" StatSeq WhileElsifs "END" .
WhileElsifs --> WhileElsifs "ELSIF" Expr "DO" StatSeq .
WhileElsifs --> .
RepeatStat --> "REPEAT" StatSeq "UNTIL" Expr .
ForStat --> "FOR" ident ":=" Expr "TO" Expr Step "DO" StatSeq "END" .
Step --> "BY" ConstExpr .
Step --> .
LoopStat --> "LOOP" StatSeq "END" .
Designator --> ident .
Designator --> Designator "[.]" ident .
Designator --> Designator "[(][.]" ExprList "[.][)]" .
Designator --> Designator "^" .
ExprList --> Expr .
ExprList --> ExprList "," Expr .
ActualPars --> "[(]" "[)]" .
ActualPars --> "[(]" ExprList "[)]" .
Expr --> SimpleExpr .
Expr --> SimpleExpr Relation SimpleExpr .
Relation --> "=" .
Relation --> "#" .
Relation --> "<" .
Relation --> "<=" .
Relation --> ">" .
Relation --> ">=" .
Relation --> "IN" .
Relation --> "IS" .
SimpleExpr --> Terms .
SimpleExpr --> "[+]" Terms .
SimpleExpr --> "-" Terms .
Terms --> Term .
Terms --> Terms AddOp Term .
AddOp --> "[+]" .
AddOp --> "-" .
AddOp --> "OR" .
Term --> Factor .
Term --> Term MulOp Factor .
MulOp --> "[*]" .
MulOp --> "/" .
MulOp --> "DIV" .
MulOp --> "MOD" .
MulOp --> "&" .
Factor --> integer .
Factor --> string .
Factor --> "NIL" .
Factor --> "TRUE" .
Factor --> "FALSE" .
Factor --> Set .
Factor --> Designator .
Factor --> Designator ActualPars .
Factor --> "[(]" Expr "[)]" .
Factor --> "~" Factor .
Set --> "{" "}" .
Set --> "{" Elements "}" .
Elements --> Element .
Elements --> Elements "," Element .
Element --> Expr .
Element --> Expr ".." Expr .
ident --> "[a-z](([a-z]|[0-9]))*" .
integer --> "[0-9]([0-9])*" .
string --> "'(([a-z]|( |[0-9])))*'" .
SKIP --> "( )+" .
