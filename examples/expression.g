Expr --> Expr "[+]" Term .
Expr --> Expr "-" Term .
Expr --> Term .
Term --> Term "[*]" Factor .
Term --> Term "/" Factor .
Term --> Factor .
Factor --> number .
Factor --> name .
Factor --> "[(]" Expr "[)]" .
number --> "[0-9]([0-9])*" .
name --> "[a-z]([a-z])*" .
SKIP --> "( )+" .
