List --> "{" Items "}" .
Items --> Item More .
Items --> .
More --> "," Item More .
More --> .
Item --> <number> .
Item --> List .
<number> : --> "[0-9]([0-9])*" .
SKIP --> "( )+" .
