-- Quiz questions of the course's six units, in Spanish (quiz) and English (quiz_en).
-- A question has the same Id in both tables; Answered is NULL until answered right, then 1.
-- Units: 1 the human body and growing up, 2 plants, 3 food and nutrition, 4 the planets,
-- 5 vertebrate animals, 6 machines.
-- Answered is declared INTEGER: the program writes the integer 1 and tests against the text '1',
-- which integer affinity turns into the same number.
PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;
CREATE TABLE quiz (
  Id INTEGER PRIMARY KEY,
  Unity INTEGER NOT NULL,
  Question TEXT NOT NULL,
  Answer1 TEXT NOT NULL,
  Answer2 TEXT NOT NULL,
  Answer3 TEXT NOT NULL,
  GoodAnswer INTEGER NOT NULL CHECK (GoodAnswer IN (1, 2, 3)),
  Answered INTEGER
);
CREATE TABLE quiz_en (
  Id INTEGER PRIMARY KEY,
  Unity INTEGER NOT NULL,
  Question TEXT NOT NULL,
  Answer1 TEXT NOT NULL,
  Answer2 TEXT NOT NULL,
  Answer3 TEXT NOT NULL,
  GoodAnswer INTEGER NOT NULL CHECK (GoodAnswer IN (1, 2, 3)),
  Answered INTEGER
);
-- A unit's questions are found through an index, not by reading the whole table.
CREATE INDEX quiz_unity ON quiz (Unity, Answered);
CREATE INDEX quiz_en_unity ON quiz_en (Unity, Answered);

-- quiz: unit 1
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (1, 1, '¿Dónde crece el bebé antes de nacer?', 'En el estómago de la madre', 'En el corazón de la madre', 'En el útero de la madre', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (2, 1, '¿Cuántos meses dura normalmente un embarazo?', 'Tres meses', 'Nueve meses', 'Doce meses', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (3, 1, '¿Con qué se alimenta un bebé recién nacido?', 'Con leche', 'Con pan', 'Con carne', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (4, 1, '¿Cómo se llama la etapa de la vida entre la niñez y la edad adulta?', 'La vejez', 'La adolescencia', 'La infancia', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (5, 1, '¿Qué órgano bombea la sangre por todo el cuerpo?', 'Los pulmones', 'El estómago', 'El corazón', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (6, 1, '¿Con qué órganos respiramos?', 'Con el hígado', 'Con los pulmones', 'Con los riñones', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (7, 1, '¿Cuántos sentidos tenemos?', 'Tres', 'Cinco', 'Siete', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (8, 1, '¿Con qué sentido notamos los olores?', 'Con el oído', 'Con el olfato', 'Con el tacto', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (9, 1, '¿Con qué órgano pensamos y controlamos todo el cuerpo?', 'El cerebro', 'Los huesos', 'El intestino', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (10, 1, '¿Qué sostiene el cuerpo y le da su forma?', 'La piel', 'La sangre', 'El esqueleto', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (11, 1, '¿Qué nos permite mover los huesos?', 'Las uñas', 'Los músculos', 'El pelo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (12, 1, '¿Qué hueso protege el cerebro?', 'El cráneo', 'Las costillas', 'El fémur', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (13, 1, '¿Qué órganos protegen las costillas?', 'Los pies', 'El corazón y los pulmones', 'Las orejas', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (14, 1, '¿Cómo se llaman los primeros dientes de los niños?', 'Dientes definitivos', 'Dientes de leche', 'Muelas del juicio', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (15, 1, '¿Cuándo conviene lavarse los dientes?', 'Una vez a la semana', 'Después de cada comida', 'Solo en verano', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (16, 1, '¿Qué órgano es el más grande del cuerpo y nos cubre por fuera?', 'El corazón', 'El cerebro', 'La piel', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (17, 1, '¿Qué articulación hay entre el muslo y la parte baja de la pierna?', 'La rodilla', 'El codo', 'La muñeca', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (18, 1, '¿Qué articulación dobla el brazo por la mitad?', 'La rodilla', 'El codo', 'El tobillo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (19, 1, '¿Por qué es importante dormir bien?', 'Para tener más hambre', 'Para que crezca el pelo', 'Para que el cuerpo descanse y crezca', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (20, 1, '¿Qué debemos hacer antes de comer?', 'Correr mucho', 'Ver la televisión', 'Lavarnos las manos', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (21, 1, '¿Por dónde entra el aire cuando respiramos?', 'Por las orejas', 'Por la nariz y la boca', 'Por los ojos', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (22, 1, '¿Qué lleva la sangre por todo el cuerpo?', 'Oxígeno y nutrientes', 'Piedras', 'Huesos', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (23, 1, '¿Qué le pasa al cuerpo en la pubertad?', 'Se encoge', 'No cambia nada', 'Cambia y se prepara para ser adulto', 3);
-- quiz: unit 2
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (24, 2, '¿Qué parte de la planta toma el agua del suelo?', 'La flor', 'La raíz', 'La hoja', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (25, 2, '¿Qué necesitan las plantas para fabricar su alimento?', 'Oscuridad', 'Luz, agua y aire', 'Solo tierra', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (26, 2, '¿Cómo se llama el proceso con el que las plantas fabrican su alimento?', 'Digestión', 'Fotosíntesis', 'Germinación', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (27, 2, '¿Qué gas expulsan las plantas durante la fotosíntesis?', 'Dióxido de carbono', 'Helio', 'Oxígeno', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (28, 2, '¿Qué sustancia da el color verde a las hojas?', 'La clorofila', 'La savia', 'El polen', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (29, 2, '¿Qué parte de la planta sostiene las hojas y lleva la savia?', 'La raíz', 'El tallo', 'El fruto', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (30, 2, '¿Dónde se guardan las semillas de una planta con flores?', 'En la raíz', 'En el tallo', 'Dentro del fruto', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (31, 2, '¿Qué animales ayudan a llevar el polen de flor en flor?', 'Los peces', 'Los topos', 'Las abejas', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (32, 2, '¿Qué planta tiene un tronco grueso de madera?', 'La hierba', 'El árbol', 'El musgo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (33, 2, '¿Qué es la germinación?', 'Cuando una semilla empieza a crecer', 'Cuando se cae una hoja', 'Cuando se seca una flor', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (34, 2, '¿Qué árboles no pierden sus hojas en otoño?', 'Los de hoja caduca', 'Los de hoja perenne', 'Todos los árboles', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (35, 2, '¿Qué planta no tiene flores?', 'El rosal', 'El girasol', 'El helecho', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (36, 2, '¿Por qué parte toman las plantas el aire, sobre todo?', 'Por las hojas', 'Por las flores', 'Por las semillas', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (37, 2, '¿Qué planta vive en lugares muy secos y guarda agua en su tallo?', 'El cactus', 'El nenúfar', 'El musgo', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (38, 2, '¿Qué parte de la zanahoria comemos?', 'La flor', 'La hoja', 'La raíz', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (39, 2, '¿Qué parte de la lechuga comemos?', 'La raíz', 'Las semillas', 'Las hojas', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (40, 2, '¿Qué necesita una semilla para germinar?', 'Sal', 'Agua y una temperatura adecuada', 'Hielo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (41, 2, '¿Cómo se llama el polvo amarillo que producen las flores?', 'Polen', 'Arena', 'Savia', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (42, 2, '¿Qué parte de la flor suele tener colores vivos para atraer a los insectos?', 'La raíz', 'El tallo', 'Los pétalos', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (43, 2, '¿Son las plantas seres vivos?', 'Sí: nacen, crecen, se reproducen y mueren', 'No, son como las piedras', 'Solo cuando tienen flores', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (44, 2, '¿Con el grano de qué planta se hace el pan?', 'El algodón', 'El trigo', 'El pino', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (45, 2, '¿Para qué sirve la savia?', 'Lleva agua y alimento por toda la planta', 'Da olor a las flores', 'Pinta las hojas de rojo', 1);
-- quiz: unit 3
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (46, 3, '¿Qué alimentos nos dan, sobre todo, energía?', 'El agua', 'La sal', 'El pan, el arroz y la pasta', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (47, 3, '¿Qué alimento tiene mucho calcio y fortalece los huesos?', 'Los caramelos', 'La leche', 'El aceite', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (48, 3, '¿Qué alimentos tienen muchas proteínas?', 'La carne, el pescado, los huevos y las legumbres', 'El azúcar y los caramelos', 'Los refrescos', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (49, 3, '¿Cuántas raciones de fruta y verdura conviene tomar cada día?', 'Ninguna', 'Una a la semana', 'Al menos cinco', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (50, 3, '¿Qué alimentos debemos tomar solo de vez en cuando?', 'Los dulces y la bollería', 'Las frutas', 'Las verduras', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (51, 3, '¿Cuál es la mejor bebida para quitar la sed?', 'Un refresco', 'El agua', 'Un batido con mucho azúcar', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (52, 3, '¿Qué vitamina nos dan las naranjas?', 'La vitamina D', 'La vitamina B12', 'La vitamina C', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (53, 3, '¿De dónde procede la leche que bebemos?', 'De animales como la vaca', 'De las plantas de trigo', 'De las piedras', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (54, 3, '¿Qué alimento nos dan las gallinas?', 'El queso', 'Los huevos', 'La miel', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (55, 3, '¿Qué animal produce la miel?', 'La vaca', 'La oveja', 'La abeja', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (56, 3, '¿Cuáles de estos alimentos son legumbres?', 'Las manzanas y las peras', 'La leche y el yogur', 'Las lentejas, los garbanzos y las judías', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (57, 3, '¿Qué comida del día nos ayuda a empezar bien la mañana?', 'El desayuno', 'La merienda', 'La cena', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (58, 3, '¿Qué es una dieta equilibrada?', 'Comer solo lo que más nos gusta', 'Comer de todo en la cantidad adecuada', 'Comer solo fruta', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (59, 3, '¿Qué alimentos tienen mucha fibra y ayudan a hacer la digestión?', 'Las frutas, las verduras y los cereales integrales', 'Los caramelos', 'Las patatas fritas de bolsa', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (60, 3, '¿Qué alimento se hace con la leche?', 'El pan', 'La mermelada', 'El queso', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (61, 3, '¿Qué alimento obtenemos del mar?', 'El pescado', 'Las lentejas', 'La leche', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (62, 3, '¿Por qué guardamos algunos alimentos en la nevera?', 'Para que pesen más', 'Para que no se estropeen', 'Para que cambien de color', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (63, 3, '¿Qué grasa es la más sana para cocinar?', 'La mantequilla', 'La manteca de cerdo', 'El aceite de oliva', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (64, 3, '¿Cuál de estos alimentos es una verdura?', 'El plátano', 'La fresa', 'La espinaca', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (65, 3, '¿Qué nos puede pasar si comemos demasiados dulces?', 'Que nos salgan caries', 'Que crezcamos más deprisa', 'Que veamos mejor', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (66, 3, '¿Qué debemos mirar en la etiqueta de un alimento?', 'El color de la caja', 'La fecha de caducidad', 'El tamaño de las letras', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (67, 3, '¿Dónde empieza la digestión de los alimentos?', 'En la boca', 'En los pies', 'En los pulmones', 1);
-- quiz: unit 4
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (68, 4, '¿Cuántos planetas tiene el sistema solar?', 'Siete', 'Ocho', 'Nueve', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (69, 4, '¿Qué planeta está más cerca del Sol?', 'Mercurio', 'Venus', 'Marte', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (70, 4, '¿Cuál es el planeta más grande del sistema solar?', 'Saturno', 'Júpiter', 'La Tierra', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (71, 4, '¿Qué planeta es conocido como el planeta rojo?', 'Neptuno', 'Venus', 'Marte', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (72, 4, '¿Qué planeta tiene unos grandes anillos muy brillantes?', 'Mercurio', 'Marte', 'Saturno', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (73, 4, '¿Qué es el Sol?', 'Un planeta', 'Una estrella', 'Un satélite', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (74, 4, '¿Cómo se llama el satélite natural de la Tierra?', 'La Luna', 'Marte', 'El Sol', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (75, 4, '¿Cuánto tarda la Tierra en dar una vuelta completa alrededor del Sol?', 'Un día', 'Un mes', 'Un año', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (76, 4, '¿Qué movimiento de la Tierra produce el día y la noche?', 'La rotación, al girar sobre sí misma', 'La traslación alrededor del Sol', 'Las mareas', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (77, 4, '¿Cuánto tarda la Tierra en girar una vez sobre sí misma?', 'Una semana', 'Un día, unas 24 horas', 'Un año', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (78, 4, '¿Qué planeta es el más lejano del Sol?', 'Neptuno', 'Urano', 'Saturno', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (79, 4, '¿En qué planeta vivimos?', 'Venus', 'Júpiter', 'La Tierra', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (80, 4, '¿Por qué hay vida en la Tierra?', 'Porque es el planeta más grande', 'Porque es el planeta más cercano al Sol', 'Porque tiene agua líquida y aire para respirar', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (81, 4, '¿Qué es Plutón hoy en día?', 'Una estrella', 'Un planeta enano', 'Un satélite de la Tierra', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (82, 4, '¿Qué planeta es el más caluroso del sistema solar?', 'Mercurio', 'Marte', 'Venus', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (83, 4, '¿Cómo se llaman las personas que viajan al espacio?', 'Astronautas', 'Arqueólogos', 'Marineros', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (84, 4, '¿Con qué instrumento observamos los planetas y las estrellas?', 'Con un microscopio', 'Con un telescopio', 'Con un termómetro', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (85, 4, '¿Qué planeta está entre Venus y Marte?', 'La Tierra', 'Júpiter', 'Mercurio', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (86, 4, '¿Por qué vemos la Luna con formas distintas a lo largo del mes?', 'Porque las nubes la tapan', 'Porque la Luna cambia de tamaño', 'Porque vemos una parte distinta de su cara iluminada por el Sol', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (87, 4, '¿Qué mantiene a los planetas girando alrededor del Sol?', 'La gravedad del Sol', 'El viento', 'La luz de la Luna', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (88, 4, '¿Qué planeta gira casi tumbado de lado?', 'Marte', 'Urano', 'Mercurio', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (89, 4, '¿Qué hay entre las órbitas de Marte y Júpiter?', 'La Luna', 'El Sol', 'El cinturón de asteroides', 3);
-- quiz: unit 5
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (90, 5, '¿Qué tienen los animales vertebrados?', 'Columna vertebral y esqueleto interno', 'Solo una concha', 'Ocho patas', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (91, 5, '¿Cuáles son los cinco grupos de vertebrados?', 'Mamíferos, insectos, arañas, peces y gusanos', 'Mamíferos, aves, peces, reptiles y anfibios', 'Aves, medusas, caracoles, reptiles y estrellas de mar', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (92, 5, '¿Cómo se alimentan las crías de los mamíferos?', 'Con la leche de su madre', 'Con semillas', 'Con insectos', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (93, 5, '¿Qué cubre el cuerpo de las aves?', 'Pelo', 'Escamas', 'Plumas', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (94, 5, '¿Cómo respiran los peces?', 'Con pulmones', 'Con branquias', 'Con las aletas', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (95, 5, '¿Qué animal es un anfibio?', 'La rana', 'La serpiente', 'El delfín', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (96, 5, '¿Qué animal es un reptil?', 'El pingüino', 'La ballena', 'El cocodrilo', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (97, 5, '¿Qué mamífero puede volar?', 'El gato', 'El murciélago', 'El caballo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (98, 5, '¿Qué es la ballena?', 'Un pez', 'Un anfibio', 'Un mamífero', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (99, 5, '¿Cómo nacen las aves?', 'Del vientre de su madre', 'De una semilla', 'De un huevo', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (100, 5, '¿Qué cubre la piel de los reptiles?', 'Escamas', 'Plumas', 'Pelo', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (101, 5, '¿En qué se convierte un renacuajo cuando crece?', 'En un pez', 'En una rana', 'En una serpiente', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (102, 5, '¿Qué animal es un mamífero?', 'El perro', 'La sardina', 'El águila', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (103, 5, '¿Qué usan los peces para nadar?', 'Las plumas', 'Las patas', 'Las aletas', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (104, 5, '¿Qué tienen las aves en lugar de dientes?', 'Un pico', 'Unas branquias', 'Una trompa', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (105, 5, '¿Cuál de estos animales come solo plantas?', 'El león', 'La vaca', 'El tiburón', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (106, 5, '¿Cómo se llaman los animales que se alimentan solo de otros animales?', 'Herbívoros', 'Omnívoros', 'Carnívoros', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (107, 5, '¿Qué ave no puede volar?', 'La golondrina', 'El águila', 'El avestruz', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (108, 5, '¿Cómo se calientan los reptiles?', 'Tomando el sol', 'Con su pelo', 'Bebiendo agua caliente', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (109, 5, '¿Dónde viven los anfibios?', 'Solo en el desierto', 'Una parte en el agua y otra en la tierra', 'Solo en el aire', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (110, 5, '¿Qué animal tiene el cuerpo cubierto de pelo?', 'El oso', 'La tortuga', 'La trucha', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (111, 5, '¿Cuál de estos animales es un pez?', 'El delfín', 'El tiburón', 'La foca', 2);
-- quiz: unit 6
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (112, 6, '¿Qué es una máquina?', 'Un objeto que nos ayuda a trabajar con menos esfuerzo', 'Un ser vivo', 'Un tipo de alimento', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (113, 6, '¿Cuál de estas es una máquina simple?', 'El ordenador', 'La palanca', 'El coche', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (114, 6, '¿Qué máquina simple es el balancín del parque?', 'Una polea', 'Un tornillo', 'Una palanca', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (115, 6, '¿Qué máquina simple usamos para subir un cubo con una cuerda?', 'La cuña', 'El tornillo', 'La polea', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (116, 6, '¿Qué máquina simple es una rampa?', 'Un plano inclinado', 'Una polea', 'Una palanca', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (117, 6, '¿Qué máquina simple es el filo de un hacha?', 'La polea', 'La cuña', 'La rueda', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (118, 6, '¿Qué energía usa un molino de viento?', 'La del viento', 'La del petróleo', 'La de la comida', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (119, 6, '¿Qué hace funcionar una lavadora?', 'El viento', 'La electricidad', 'La fuerza de nuestros brazos', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (120, 6, '¿Qué energía recogen los paneles solares?', 'La del viento', 'La del carbón', 'La de la luz del Sol', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (121, 6, '¿Qué máquina usamos para hacer cálculos y escribir textos?', 'El ordenador', 'La bicicleta', 'El frigorífico', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (122, 6, '¿Qué parte de la bicicleta lleva el movimiento de los pedales a la rueda?', 'El sillín', 'La cadena', 'El timbre', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (123, 6, '¿Qué máquina simple nos permite mover cargas haciéndolas rodar?', 'La cuña', 'La palanca', 'La rueda', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (124, 6, '¿Qué objetos atrae un imán?', 'Los de madera', 'Los de plástico', 'Los de hierro', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (125, 6, '¿Qué herramienta funciona como una palanca para sacar un clavo?', 'Un martillo de orejas', 'Una cuchara', 'Una regla', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (126, 6, '¿Qué debemos hacer antes de limpiar un aparato eléctrico?', 'Mojarlo con agua', 'Desenchufarlo', 'Encenderlo', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (127, 6, '¿Qué máquina nos ayuda a conservar fríos los alimentos?', 'El frigorífico', 'El horno', 'La tostadora', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (128, 6, '¿Por qué no debemos meter los dedos en un enchufe?', 'Porque se ensucia el enchufe', 'Porque se gasta la electricidad', 'Porque la electricidad puede hacernos mucho daño', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (129, 6, '¿Qué materiales dejan pasar bien la electricidad?', 'Los metales, como el cobre', 'La madera', 'El plástico', 1);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (130, 6, '¿Qué forman las dos partes de unas tijeras?', 'Dos poleas', 'Dos palancas', 'Dos ruedas', 2);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (131, 6, '¿Qué máquina usaban antiguamente para moler el grano con la fuerza del agua?', 'La lavadora', 'El ascensor', 'El molino de agua', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (132, 6, '¿Qué necesita un coche de juguete de pilas para moverse?', 'Agua', 'Arena', 'Pilas cargadas', 3);
INSERT INTO quiz (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (133, 6, '¿Qué máquina sube y baja a las personas entre los pisos de un edificio?', 'El ascensor', 'El microondas', 'La batidora', 1);

-- quiz_en: unit 1
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (1, 1, 'Where does a baby grow before it is born?', 'In the mother''s stomach', 'In the mother''s heart', 'In the mother''s womb', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (2, 1, 'How many months does a pregnancy usually last?', 'Three months', 'Nine months', 'Twelve months', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (3, 1, 'What does a newborn baby feed on?', 'Milk', 'Bread', 'Meat', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (4, 1, 'What is the stage of life between childhood and adulthood called?', 'Old age', 'Adolescence', 'Infancy', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (5, 1, 'Which organ pumps blood around the body?', 'The lungs', 'The stomach', 'The heart', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (6, 1, 'Which organs do we breathe with?', 'The liver', 'The lungs', 'The kidneys', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (7, 1, 'How many senses do we have?', 'Three', 'Five', 'Seven', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (8, 1, 'Which sense lets us notice smells?', 'Hearing', 'Smell', 'Touch', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (9, 1, 'Which organ do we use to think and to control the whole body?', 'The brain', 'The bones', 'The intestine', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (10, 1, 'What holds the body up and gives it its shape?', 'The skin', 'The blood', 'The skeleton', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (11, 1, 'What lets us move our bones?', 'The nails', 'The muscles', 'The hair', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (12, 1, 'Which bone protects the brain?', 'The skull', 'The ribs', 'The thigh bone', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (13, 1, 'Which organs do the ribs protect?', 'The feet', 'The heart and the lungs', 'The ears', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (14, 1, 'What are children''s first teeth called?', 'Permanent teeth', 'Milk teeth', 'Wisdom teeth', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (15, 1, 'When should we brush our teeth?', 'Once a week', 'After every meal', 'Only in summer', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (16, 1, 'Which is the largest organ of the body and covers us on the outside?', 'The heart', 'The brain', 'The skin', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (17, 1, 'Which joint lies between the thigh and the lower leg?', 'The knee', 'The elbow', 'The wrist', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (18, 1, 'Which joint bends the arm in the middle?', 'The knee', 'The elbow', 'The ankle', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (19, 1, 'Why is it important to sleep well?', 'To feel hungrier', 'To make our hair grow', 'So that the body rests and grows', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (20, 1, 'What should we do before eating?', 'Run a lot', 'Watch television', 'Wash our hands', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (21, 1, 'Where does air go in when we breathe?', 'Through the ears', 'Through the nose and the mouth', 'Through the eyes', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (22, 1, 'What does blood carry around the body?', 'Oxygen and nutrients', 'Stones', 'Bones', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (23, 1, 'What happens to the body during puberty?', 'It shrinks', 'Nothing changes', 'It changes and gets ready to be an adult', 3);
-- quiz_en: unit 2
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (24, 2, 'Which part of a plant takes in water from the soil?', 'The flower', 'The root', 'The leaf', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (25, 2, 'What do plants need to make their own food?', 'Darkness', 'Light, water and air', 'Only soil', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (26, 2, 'What is the process plants use to make their food called?', 'Digestion', 'Photosynthesis', 'Germination', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (27, 2, 'Which gas do plants give off during photosynthesis?', 'Carbon dioxide', 'Helium', 'Oxygen', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (28, 2, 'What gives leaves their green colour?', 'Chlorophyll', 'Sap', 'Pollen', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (29, 2, 'Which part of a plant holds up the leaves and carries the sap?', 'The root', 'The stem', 'The fruit', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (30, 2, 'Where are the seeds of a flowering plant kept?', 'In the root', 'In the stem', 'Inside the fruit', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (31, 2, 'Which animals help carry pollen from flower to flower?', 'Fish', 'Moles', 'Bees', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (32, 2, 'Which plant has a thick wooden trunk?', 'Grass', 'A tree', 'Moss', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (33, 2, 'What is germination?', 'When a seed starts to grow', 'When a leaf falls off', 'When a flower dries up', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (34, 2, 'Which trees keep their leaves in autumn?', 'Deciduous trees', 'Evergreen trees', 'All trees', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (35, 2, 'Which plant has no flowers?', 'The rose bush', 'The sunflower', 'The fern', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (36, 2, 'Through which part do plants mainly take in air?', 'The leaves', 'The flowers', 'The seeds', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (37, 2, 'Which plant lives in very dry places and stores water in its stem?', 'The cactus', 'The water lily', 'Moss', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (38, 2, 'Which part of a carrot do we eat?', 'The flower', 'The leaf', 'The root', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (39, 2, 'Which part of a lettuce do we eat?', 'The root', 'The seeds', 'The leaves', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (40, 2, 'What does a seed need to germinate?', 'Salt', 'Water and the right temperature', 'Ice', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (41, 2, 'What is the yellow powder that flowers make called?', 'Pollen', 'Sand', 'Sap', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (42, 2, 'Which part of a flower often has bright colours to attract insects?', 'The root', 'The stem', 'The petals', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (43, 2, 'Are plants living things?', 'Yes: they are born, grow, reproduce and die', 'No, they are like stones', 'Only when they have flowers', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (44, 2, 'The grain of which plant is used to make bread?', 'Cotton', 'Wheat', 'Pine', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (45, 2, 'What does sap do?', 'It carries water and food through the whole plant', 'It gives flowers their smell', 'It paints the leaves red', 1);
-- quiz_en: unit 3
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (46, 3, 'Which foods mainly give us energy?', 'Water', 'Salt', 'Bread, rice and pasta', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (47, 3, 'Which food has lots of calcium and makes our bones strong?', 'Sweets', 'Milk', 'Oil', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (48, 3, 'Which foods are rich in protein?', 'Meat, fish, eggs and pulses', 'Sugar and sweets', 'Fizzy drinks', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (49, 3, 'How many portions of fruit and vegetables should we eat each day?', 'None', 'One a week', 'At least five', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (50, 3, 'Which foods should we eat only now and then?', 'Sweets and cakes', 'Fruit', 'Vegetables', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (51, 3, 'What is the best drink when we are thirsty?', 'A fizzy drink', 'Water', 'A very sugary milkshake', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (52, 3, 'Which vitamin do oranges give us?', 'Vitamin D', 'Vitamin B12', 'Vitamin C', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (53, 3, 'Where does the milk we drink come from?', 'From animals such as cows', 'From wheat plants', 'From stones', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (54, 3, 'Which food do hens give us?', 'Cheese', 'Eggs', 'Honey', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (55, 3, 'Which animal makes honey?', 'The cow', 'The sheep', 'The bee', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (56, 3, 'Which of these foods are pulses?', 'Apples and pears', 'Milk and yoghurt', 'Lentils, chickpeas and beans', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (57, 3, 'Which meal of the day helps us start the morning well?', 'Breakfast', 'The afternoon snack', 'Dinner', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (58, 3, 'What is a balanced diet?', 'Eating only what we like best', 'Eating a bit of everything in the right amounts', 'Eating only fruit', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (59, 3, 'Which foods have lots of fibre and help us digest?', 'Fruit, vegetables and wholegrain cereals', 'Sweets', 'Crisps', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (60, 3, 'Which food is made from milk?', 'Bread', 'Jam', 'Cheese', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (61, 3, 'Which food do we get from the sea?', 'Fish', 'Lentils', 'Milk', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (62, 3, 'Why do we keep some foods in the fridge?', 'To make them heavier', 'So that they do not go bad', 'To change their colour', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (63, 3, 'Which fat is the healthiest for cooking?', 'Butter', 'Lard', 'Olive oil', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (64, 3, 'Which of these foods is a vegetable?', 'The banana', 'The strawberry', 'Spinach', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (65, 3, 'What can happen if we eat too many sweets?', 'We can get tooth decay', 'We grow faster', 'We see better', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (66, 3, 'What should we check on a food label?', 'The colour of the box', 'The use-by date', 'The size of the letters', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (67, 3, 'Where does the digestion of food begin?', 'In the mouth', 'In the feet', 'In the lungs', 1);
-- quiz_en: unit 4
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (68, 4, 'How many planets are there in the solar system?', 'Seven', 'Eight', 'Nine', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (69, 4, 'Which planet is closest to the Sun?', 'Mercury', 'Venus', 'Mars', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (70, 4, 'Which is the largest planet in the solar system?', 'Saturn', 'Jupiter', 'The Earth', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (71, 4, 'Which planet is known as the red planet?', 'Neptune', 'Venus', 'Mars', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (72, 4, 'Which planet has large, very bright rings?', 'Mercury', 'Mars', 'Saturn', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (73, 4, 'What is the Sun?', 'A planet', 'A star', 'A moon', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (74, 4, 'What is the name of the Earth''s natural satellite?', 'The Moon', 'Mars', 'The Sun', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (75, 4, 'How long does the Earth take to go once around the Sun?', 'One day', 'One month', 'One year', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (76, 4, 'Which movement of the Earth causes day and night?', 'Rotation, spinning on its axis', 'Its journey around the Sun', 'The tides', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (77, 4, 'How long does the Earth take to spin once on its axis?', 'One week', 'One day, about 24 hours', 'One year', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (78, 4, 'Which planet is the furthest from the Sun?', 'Neptune', 'Uranus', 'Saturn', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (79, 4, 'Which planet do we live on?', 'Venus', 'Jupiter', 'The Earth', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (80, 4, 'Why is there life on the Earth?', 'Because it is the largest planet', 'Because it is the planet closest to the Sun', 'Because it has liquid water and air to breathe', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (81, 4, 'What is Pluto considered to be today?', 'A star', 'A dwarf planet', 'A moon of the Earth', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (82, 4, 'Which planet is the hottest in the solar system?', 'Mercury', 'Mars', 'Venus', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (83, 4, 'What do we call people who travel into space?', 'Astronauts', 'Archaeologists', 'Sailors', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (84, 4, 'Which instrument do we use to look at planets and stars?', 'A microscope', 'A telescope', 'A thermometer', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (85, 4, 'Which planet lies between Venus and Mars?', 'The Earth', 'Jupiter', 'Mercury', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (86, 4, 'Why does the Moon seem to change shape during the month?', 'Because clouds cover it', 'Because the Moon changes size', 'Because we see a different part of its side lit by the Sun', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (87, 4, 'What keeps the planets going around the Sun?', 'The Sun''s gravity', 'The wind', 'Moonlight', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (88, 4, 'Which planet spins almost lying on its side?', 'Mars', 'Uranus', 'Mercury', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (89, 4, 'What lies between the orbits of Mars and Jupiter?', 'The Moon', 'The Sun', 'The asteroid belt', 3);
-- quiz_en: unit 5
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (90, 5, 'What do vertebrate animals have?', 'A backbone and a skeleton inside', 'Only a shell', 'Eight legs', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (91, 5, 'What are the five groups of vertebrates?', 'Mammals, insects, spiders, fish and worms', 'Mammals, birds, fish, reptiles and amphibians', 'Birds, jellyfish, snails, reptiles and starfish', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (92, 5, 'How do baby mammals feed?', 'On their mother''s milk', 'On seeds', 'On insects', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (93, 5, 'What covers a bird''s body?', 'Fur', 'Scales', 'Feathers', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (94, 5, 'How do fish breathe?', 'With lungs', 'With gills', 'With their fins', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (95, 5, 'Which animal is an amphibian?', 'The frog', 'The snake', 'The dolphin', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (96, 5, 'Which animal is a reptile?', 'The penguin', 'The whale', 'The crocodile', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (97, 5, 'Which mammal can fly?', 'The cat', 'The bat', 'The horse', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (98, 5, 'What kind of animal is a whale?', 'A fish', 'An amphibian', 'A mammal', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (99, 5, 'How are birds born?', 'From their mother''s womb', 'From a seed', 'From an egg', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (100, 5, 'What covers a reptile''s skin?', 'Scales', 'Feathers', 'Fur', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (101, 5, 'What does a tadpole become when it grows up?', 'A fish', 'A frog', 'A snake', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (102, 5, 'Which animal is a mammal?', 'The dog', 'The sardine', 'The eagle', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (103, 5, 'What do fish use to swim?', 'Feathers', 'Legs', 'Fins', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (104, 5, 'What do birds have instead of teeth?', 'A beak', 'Gills', 'A trunk', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (105, 5, 'Which of these animals eats only plants?', 'The lion', 'The cow', 'The shark', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (106, 5, 'What do we call animals that feed only on other animals?', 'Herbivores', 'Omnivores', 'Carnivores', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (107, 5, 'Which bird cannot fly?', 'The swallow', 'The eagle', 'The ostrich', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (108, 5, 'How do reptiles warm themselves up?', 'By lying in the sun', 'With their fur', 'By drinking warm water', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (109, 5, 'Where do amphibians live?', 'Only in the desert', 'Partly in water and partly on land', 'Only in the air', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (110, 5, 'Which animal has a body covered in fur?', 'The bear', 'The tortoise', 'The trout', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (111, 5, 'Which of these animals is a fish?', 'The dolphin', 'The shark', 'The seal', 2);
-- quiz_en: unit 6
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (112, 6, 'What is a machine?', 'An object that helps us do work with less effort', 'A living thing', 'A kind of food', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (113, 6, 'Which of these is a simple machine?', 'The computer', 'The lever', 'The car', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (114, 6, 'Which simple machine is a playground seesaw?', 'A pulley', 'A screw', 'A lever', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (115, 6, 'Which simple machine do we use to lift a bucket with a rope?', 'The wedge', 'The screw', 'The pulley', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (116, 6, 'Which simple machine is a ramp?', 'An inclined plane', 'A pulley', 'A lever', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (117, 6, 'Which simple machine is the blade of an axe?', 'The pulley', 'The wedge', 'The wheel', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (118, 6, 'Which energy does a windmill use?', 'Wind energy', 'Energy from oil', 'Energy from food', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (119, 6, 'What makes a washing machine work?', 'The wind', 'Electricity', 'The strength of our arms', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (120, 6, 'Which energy do solar panels collect?', 'Wind energy', 'Energy from coal', 'Energy from sunlight', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (121, 6, 'Which machine do we use to do sums and write texts?', 'The computer', 'The bicycle', 'The fridge', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (122, 6, 'Which part of a bicycle passes the movement of the pedals to the wheel?', 'The saddle', 'The chain', 'The bell', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (123, 6, 'Which simple machine lets us move loads by rolling them?', 'The wedge', 'The lever', 'The wheel', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (124, 6, 'Which objects does a magnet attract?', 'Wooden ones', 'Plastic ones', 'Iron ones', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (125, 6, 'Which tool works as a lever to pull out a nail?', 'A claw hammer', 'A spoon', 'A ruler', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (126, 6, 'What should we do before cleaning an electrical appliance?', 'Wet it with water', 'Unplug it', 'Switch it on', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (127, 6, 'Which machine helps us keep food cold?', 'The fridge', 'The oven', 'The toaster', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (128, 6, 'Why must we never put our fingers into a socket?', 'Because the socket gets dirty', 'Because the electricity gets used up', 'Because electricity can hurt us badly', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (129, 6, 'Which materials let electricity pass through easily?', 'Metals, such as copper', 'Wood', 'Plastic', 1);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (130, 6, 'What do the two halves of a pair of scissors make?', 'Two pulleys', 'Two levers', 'Two wheels', 2);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (131, 6, 'Which machine was used long ago to grind grain with the power of water?', 'The washing machine', 'The lift', 'The water mill', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (132, 6, 'What does a battery-powered toy car need to move?', 'Water', 'Sand', 'Charged batteries', 3);
INSERT INTO quiz_en (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) VALUES (133, 6, 'Which machine carries people up and down between the floors of a building?', 'The lift', 'The microwave', 'The blender', 1);
COMMIT;
