Sum --> Sum "[+]" Sum .
Sum --> digit .
digit --> "[0-9]" .
